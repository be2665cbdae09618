// TFrmMain's run control: the start, cancel and clear buttons, locking the
// window for a run, the end-of-run report, and the window's side of what a
// running worker reports.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "app/CategorySelector.h"
#include "app/CategoryTree.h"
#include "app/HintIcon.h"
#include "app/Myedit.h"
#include "app/Prompter.h"
#include "app/Unibrisvane.h"
#include "app/WindowRun.h"
#include "engine/RunFiles.h"
#include "engine/StartChecks.h"
#include "engine/TokenSource.h"
#include "export/CsvFormat.h"
#include "platform/ProfileFile.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

namespace {

const char* const kSaveTitle = "取得情報の保存先を指定してください";
const char* const kCsvFilter = "CSVファイル (*.csv)|*.csv";
const char* const kRunningStatus = "ページ情報を取得中です。しばらくお待ちください。";
const char* const kCancelQuestion = "取得処理を中断します。\nよろしいですか？";
const char* const kCompletedQuestion = "商品情報の取得が完了しました。\n保存したファイルを開きますか？";
const char* const kOutputMissing = "該当するファイルが見つかりませんでした。";
const char* const kClearQuestion = "設定した条件を初期化します。\nよろしいですか？";
// %1 is filled with the chosen file's name through arg in AskOutputFile.
const char* const kReplaceQuestion = "%1 は既に存在します。\n上書きしますか？";

// Two overloads, so both the C string constants and std::string values become QString from UTF-8.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Writes a normalised value back into its box (only when it changed, so the
// box keeps its cursor and undo otherwise).
void WriteBack(QLineEdit* box, const std::string& value) {
  const QString text = Text(value);
  if (box->text() != text) box->setText(text);
}

// Used before the status shows new text, so a colour left from an earlier message goes.
void SetWindowTextColour(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  label->setPalette(palette);
}

}  // namespace

// The three handlers are defined below; each click runs through Wire.
void TFrmMain::ConnectRunControl() {
  Wire(btnAction, &QPushButton::clicked, [this] { btnActionClick(); });
  Wire(btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
  Wire(btnClear, &QPushButton::clicked, [this] { btnClearClick(); });
}

// ---- start ----

void TFrmMain::btnActionClick() {
  // The form takes the raw box texts; RunStartChecks may normalise them in place and fills values.
  StartForm form;
  form.brandText = txtBrand->text().toStdString();
  form.sellerMode = chkSeller->isChecked();
  form.sellerText = txtSeller->text().toStdString();
  form.priceMin = txtPriceMin->text().toStdString();
  form.priceMax = txtPriceMax->text().toStdString();
  form.checkedLeafPositions = m_categories->CheckedLeafPositions();
  form.saveImages = chkImgSave->isChecked();
  form.imageDir = txtDirPath->text().toStdString();
  form.topCategory = cmbCtgr->currentIndex();
  form.topCategoryText = cmbCtgr->currentText().toStdString();

  StartValues values;
  // With no database, every brand looks up to an empty code.
  const BrandLookup lookup = [this](const std::string& text) {
    return m_database ? m_database->LookupBrandCode(text) : std::string();
  };
  // refusal holds the message of the check that refused, nothing when all pass.
  const auto refusal = RunStartChecks(form, lookup, values);
  // What the checks normalised stays in the boxes, also when a later check refuses.
  WriteBack(txtSeller, form.sellerText);
  WriteBack(txtPriceMin, form.priceMin);
  WriteBack(txtPriceMax, form.priceMax);
  WriteBack(txtDirPath, form.imageDir);
  // The brand code is kept even when a check refuses, as the written-back texts are.
  BrandCode = values.brandCode;
  if (refusal) {
    m_prompter.Error(Text(*refusal));
    return;
  }
  // In seller mode the list from the checks is not taken, so the earlier CategoryNodeList stays.
  if (!form.sellerMode) CategoryNodeList = values.categoryNodeList;

  // The name proposed to the dialog comes from the form; the user's choice then replaces it.
  OutputPath = ProposedFileName(form);
  const auto chosen = AskOutputFile(Text(OutputPath));
  // A cancelled dialog opens nothing, and the window stays unlocked.
  if (!chosen) return;
  OutputPath = chosen->path;
  // The CSV format is read from the settings file at each start.
  const CsvFormat format = CsvFormatFromSettings(ProfileFile(m_paths.SettingsFile()));
  RunFilesOpened opened = OpenRunFiles(m_paths.DbFolder(), OutputPath, chosen->start, format.encoding);
  // When the files cannot be opened, the message from OpenRunFiles is shown and no run starts.
  if (!opened.files) {
    m_prompter.Error(Text(opened.message));
    return;
  }

  // Service and tokens are made before locking, so an exception there leaves the window unlocked.
  PrepareService();
  LockWindow();
  // No new worker is made while a run is still held in m_run.
  if (!m_run) StartWorker(Conditions(), std::move(*opened.files), format);
}

// The save dialog, then ".csv" added where missing. An existing file that
// holds rows may be continued; otherwise the one question about replacing it,
// asked on that final name (No: the dialog again).
std::optional<TFrmMain::ChosenOutput> TFrmMain::AskOutputFile(QString proposedName) {
  // The folder a file was last chosen in, else the home folder.
  QString folder = m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder;
  for (;;) {
    const auto chosen =
        m_prompter.SaveFile({Text(kSaveTitle), Text(kCsvFilter), proposedName, folder});
    if (!chosen) return std::nullopt;
    // The extension is added here, so the checks below see the final name.
    const std::string path = WithCsvExtension(chosen->toStdString());
    const QFileInfo file(Text(path));
    std::error_code ec;
    // symlink_status makes a link count as existing even when it points nowhere; with ec, an error
    // reads as not existing.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    // Continuing is offered only for a file that already holds rows; a Yes keeps that file and
    // continues it.
    if (exists && OutputHoldsRows(path) &&
        m_prompter.Ask(Text(messages::kContinueQuestion), QStringLiteral("処理確認")) ==
            PromptAnswer::Yes) {
      m_saveFolder = file.absolutePath();
      return ChosenOutput{path, OutputStart::Continue};
    }
    // A No to continuing, or a file without rows, leads to the replace question, whose default is
    // No; anything but Yes reopens the dialog on that file's folder and name.
    if (exists &&
        m_prompter.Ask(Text(kReplaceQuestion).arg(file.fileName()), Text(kSaveTitle),
                       PromptAnswer::No) != PromptAnswer::Yes) {
      folder = file.absolutePath();
      proposedName = file.fileName();
      continue;
    }
    // Reached for a new file or a confirmed replace.
    m_saveFolder = file.absolutePath();
    return ChosenOutput{path, OutputStart::Replace};
  }
}

// Gathers the conditions from the boxes as they stand after the checks wrote back, plus the brand
// code, category list and output path kept by btnActionClick.
SearchConditions TFrmMain::Conditions() const {
  SearchConditions c;
  c.keyword = txtWord->text().toStdString();
  c.priceMin = txtPriceMin->text().toStdString();
  c.priceMax = txtPriceMax->text().toStdString();
  c.count = txtCount->text().toStdString();
  c.shipping = cmbShipping->currentIndex();
  c.status = cmbStatus->currentIndex();
  c.order = cmbOrder->currentIndex();
  const QCheckBox* const conditions[6] = {chkCondition1, chkCondition2, chkCondition3,
                                          chkCondition4, chkCondition5, chkCondition6};
  // The six condition boxes map in order onto conditions[0] to conditions[5].
  for (std::size_t i = 0; i < 6; ++i) c.conditions[i] = conditions[i]->isChecked();
  c.topCategory = cmbCtgr->currentIndex();
  c.topCategoryText = cmbCtgr->currentText().toStdString();
  c.tree = m_categories->Snapshot();
  c.categoryNodeList = CategoryNodeList;
  c.brandCode = BrandCode;
  c.sellerMode = chkSeller->isChecked();
  c.sellerId = txtSeller->text().toStdString();
  c.saveImages = chkImgSave->isChecked();
  c.imageDir = txtDirPath->text().toStdString();
  c.outputPath = OutputPath;
  return c;
}

void TFrmMain::LockWindow() {
  // Each run starts as RunOk; a cancel or the end of the run moves it on.
  EndState = RunEndState::RunOk;
  // m_cursorSaved keeps one override cursor per run, so RestoreCursor pops exactly the one pushed.
  if (!m_cursorSaved) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorSaved = true;
  }
  btnAction->setEnabled(false);
  btnClear->setEnabled(false);
  btnCancel->setEnabled(true);
  const QList<QWidget*> locked = {
      btnDirPath,    lblWord,       lblBrand,      lblPrice,      lblPriceBar, lblShipping,
      lblItemStatus, lblOrder,      lblCtgr,       lblSeller,     lblCount,    txtWord,
      txtBrand,      txtPriceMin,   txtPriceMax,   txtCount,      txtSeller,   txtDirPath,
      cmbShipping,   cmbStatus,     cmbOrder,      cmbCtgr,       chkConditionAll,
      chkCondition1, chkCondition2, chkCondition3, chkCondition4, chkCondition5,
      chkCondition6, chkSeller,     chkImgSave,    chkItem,       Updown,      TreeView,
      spbCollapse,   spbExpand};
  // The seller and image-folder controls are disabled for the run along with the rest.
  for (QWidget* control : locked) control->setEnabled(false);
  img01->SetHintEnabled(false);
  prgBar->setValue(0);
  SetWindowTextColour(lblStatus);
  lblStatus->setText(Text(kRunningStatus));
  // Repainted at once, so the locked look and the status show before the run's work.
  repaint();
}

void TFrmMain::UnlockWindow() {
  btnAction->setEnabled(true);
  btnClear->setEnabled(true);
  btnCancel->setEnabled(false);
  const QList<QWidget*> unlocked = {
      lblWord,       lblBrand,      lblPrice,      lblPriceBar,   lblShipping,   lblItemStatus,
      lblOrder,      lblCtgr,       lblCount,      txtWord,       txtBrand,      txtPriceMin,
      txtPriceMax,   txtCount,      cmbShipping,   cmbStatus,     cmbOrder,      cmbCtgr,
      chkConditionAll, chkCondition1, chkCondition2, chkCondition3, chkCondition4,
      chkCondition5, chkCondition6, chkSeller,     chkItem,       chkImgSave,    Updown,
      TreeView,      spbCollapse,   spbExpand};
  for (QWidget* control : unlocked) control->setEnabled(true);
  img01->SetHintEnabled(true);
  // The seller box and the image-folder controls are not in the list: they come back only when
  // their check box is on.
  if (chkSeller->isChecked()) {
    txtSeller->setEnabled(true);
    lblSeller->setEnabled(true);
  }
  if (chkImgSave->isChecked()) {
    txtDirPath->setEnabled(true);
    btnDirPath->setEnabled(true);
  }
}

void TFrmMain::RestoreCursor() {
  if (!m_cursorSaved) return;
  QApplication::restoreOverrideCursor();
  m_cursorSaved = false;
}

// ---- the worker ----

// Read once, at the first start: the tokens are kept for the program run.
void TFrmMain::PrepareService() {
  // Each is made only when missing, so a later start reuses both.
  if (!m_service) m_service = ServiceConfig::Load(m_paths.ServiceFile());
  if (!m_tokens) m_tokens = MakeTokenSource(*m_service);
}

void TFrmMain::StartWorker(SearchConditions conditions, RunFiles files, const CsvFormat& format) {
  auto run = std::make_unique<WindowRun>();
  // Each run gets a new generation; the host carries it, so FindRun and ReportsRun can tell an
  // older run's calls from the current one's.
  run->generation = ++m_lastGeneration;
  run->host = std::make_unique<WindowRunHost>(*this, run->generation);
  run->worker = std::make_unique<TMyThread>(WorkerSetup{
      *m_service, std::move(conditions), std::move(files), *m_tokens, *run->host, *m_pacer, format});
  // The run is held before launch, so LaunchWhenFree and the worker's reports find it.
  m_run = std::move(run);
  LaunchWhenFree();
}

// Two workers would share the token source: a run waits until the worker of
// an earlier, already reported run has ended (its end call comes back here).
void TFrmMain::LaunchWhenFree() {
  // Nothing while closing, without a run, or when this run has already started.
  if (m_closing || !m_run || m_run->started) return;
  ReapRetired();
  // An older worker is still leaving: wait, and QueueReap after its end call tries again.
  if (!m_retired.empty()) return;
  if (m_run->worker->Terminated()) {
    // Stopped while it waited: it never starts, and the run ends as it would
    // at the worker's end call.
    m_run->endArrived = true;
    // With endArrived set, WorkerRunning reads false, so btnCancelClick takes its end-of-run path
    // for the current EndState.
    btnCancelClick();
    return;
  }
  try {
    m_run->worker->Start();
  } catch (...) {
    // No thread: no run. The window is given back and the error shown.
    m_run.reset();
    RestoreCursor();
    lblStatus->setText(QString());
    UnlockWindow();
    // Rethrown to the caller once the window is given back.
    throw;
  }
  // Set only after Start returned, so a failed start never counts as started.
  m_run->started = true;
}

// A run counts as running until its worker's end call arrives, also while it waits to launch.
bool TFrmMain::WorkerRunning() const { return m_run && !m_run->endArrived; }

bool TFrmMain::WorkerWaitingForWindow() const {
  // True while any run, current or retired, has calls waiting for the window through its host.
  if (m_run && m_run->host->CallsWaiting() > 0) return true;
  return std::any_of(m_retired.begin(), m_retired.end(),
                     [](const auto& run) { return run->host->CallsWaiting() > 0; });
}

// Dropping the reference never joins here: this may run inside the worker's
// own end call, which the worker waits on.
void TFrmMain::DropWorker() {
  if (!m_run) return;
  // A run that never started gets no end call, so it is marked done here and ReapRetired can drop
  // it.
  if (!m_run->started) m_run->endDone = true;  // no thread to wait for
  m_retired.push_back(std::move(m_run));
  // The reap runs from the event loop, after the current call has returned.
  QueueReap();
}

void TFrmMain::ReapRetired() {
  // Done with on this side: the thread is leaving, joining takes no time.
  std::erase_if(m_retired, [](const std::unique_ptr<WindowRun>& run) { return run->endDone; });
}

void TFrmMain::QueueReap() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Skipped once closing: StopWorkers then clears the runs itself.
        if (m_closing) return;
        RunGuarded(m_prompter, [this] {
          ReapRetired();
          LaunchWhenFree();
        });
      },
      Qt::QueuedConnection);
}

WindowRun* TFrmMain::FindRun(int generation) const {
  // The current run first, then the retired ones; null for a generation no longer held.
  if (m_run && m_run->generation == generation) return m_run.get();
  for (const auto& run : m_retired) {
    if (run->generation == generation) return run.get();
  }
  return nullptr;
}

bool TFrmMain::ReportsRun(int generation) const {
  // Only the current run reports to the window; a retired run does not, and nothing does while
  // closing.
  return !m_closing && m_run && m_run->generation == generation;
}

void TFrmMain::StopWorkers() {
  // Every call of a worker does nothing now; serve the ones it waits on until
  // it has made its end call, then join it.
  const auto outstanding = [this] {
    bool any = false;
    const auto check = [&any](const std::unique_ptr<WindowRun>& run) {
      if (run && run->started && !run->endArrived) {
        // Terminate is called again on each pass until the end call arrives.
        run->worker->Terminate();
        any = true;
      }
    };
    check(m_run);
    for (const auto& run : m_retired) check(run);
    return any;
  };
  while (outstanding()) {
    // Posted meta-calls for this window are delivered here, so the calls a worker waits on, and
    // its end call, are served; the loop polls about every millisecond.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QThread::msleep(1);
  }
  // Reached only when no started run is still without its end call.
  m_run.reset();
  m_retired.clear();
}

// ---- what the worker reports ----

void TFrmMain::ResetProgress(int maximum) {
  prgBar->setValue(0);
  // A negative maximum becomes 0, e.g. -5 gives a 0 to 0 range.
  prgBar->setRange(0, std::max(0, maximum));
}

void TFrmMain::StepProgress() {
  // A step past the maximum keeps the bar full, e.g. 10 of 10 stays 10.
  prgBar->setValue(std::min(prgBar->value() + 1, prgBar->maximum()));
  // The taskbar follows the bar only when TaskbarProgress is set.
  if (TaskbarProgress) m_taskbar.SetProgressValue(prgBar->value(), prgBar->maximum());
}

void TFrmMain::ShowStatus(const std::string& text) { lblStatus->setText(Text(text)); }

std::optional<std::string> TFrmMain::ReadTopCategoryCode(int position) {
  std::optional<std::string> code;
  // Nothing while closing or without a database; an exception from the lookup is shown by
  // RunGuarded and also leaves nothing.
  if (m_closing || !m_database) return code;
  RunGuarded(m_prompter, [&] { code = m_database->ReadTopCategoryCode(position); });
  return code;
}

void TFrmMain::NotifyRunEnd(int generation) {
  WindowRun* run = FindRun(generation);
  // An unknown generation, such as a run already reaped, is ignored.
  if (!run) return;
  run->endArrived = true;
  // A run already reported (cancel pressed twice) is not reported again.
  if (!m_closing && run == m_run.get()) RunGuarded(m_prompter, [this] { btnCancelClick(); });
  // Marked after the report, so a reap does not destroy the run while its end is being handled.
  run->endDone = true;
  // While closing, StopWorkers sees endArrived and clears the runs itself.
  if (!m_closing) QueueReap();
}

// ---- cancel and the end of a run ----

void TFrmMain::btnCancelClick() {
  // Read before any state changes: true from the start of a run until its end call.
  const bool running = WorkerRunning();
  // A click during a run asks first; Yes marks the run cancelled and asks the worker to stop, and
  // the report waits for the worker's end call, which comes back here.
  if (EndState == RunEndState::RunOk && running) {
    if (m_prompter.Ask(Text(kCancelQuestion), QStringLiteral("中断確認")) != PromptAnswer::Yes) {
      return;
    }
    EndState = RunEndState::RunCancelled;
    if (m_run) m_run->worker->Terminate();
    return;
  }
  // RunOk with no worker running: the run ended on its own, and its result code decides the
  // report.
  if (EndState == RunEndState::RunOk) {
    const int result = m_run ? m_run->worker->ResultCode() : kResultNothing;
    const int skipped = m_run ? m_run->worker->SkippedItems() : 0;
    // The message is taken before DropWorker moves the run out of m_run.
    if (result == kResultOutputFailed) m_runFailure = m_run->worker->FailureMessage();
    DropWorker();
    switch (result) {
      case kResultNothing: EndState = RunEndState::RunEmpty; break;
      case kResultOutputFailed: EndState = RunEndState::OutputFailed; break;
      case kResultUnreachable: EndState = RunEndState::SiteUnreachable; break;
      case kResultRefused: EndState = RunEndState::AccessRefused; break;
      default: break;  // rows, or partial: the completion question
    }
    FinishRun(EndState, skipped);
    return;
  }
  // A close asked for during a run stops the worker and moves to CloseStopping, so a second pass
  // does not stop it again.
  if (EndState == RunEndState::CloseRequested && running) {
    if (m_run) m_run->worker->Terminate();
    EndState = RunEndState::CloseStopping;
    return;
  }
  // Every other case drops the run and reports the kept state, e.g. RunCancelled after a confirmed
  // cancel.
  DropWorker();
  FinishRun(EndState);
}

void TFrmMain::FinishRun(RunEndState state, int skippedItems) {
  // The busy cursor goes first, so the boxes below show the normal cursor.
  RestoreCursor();
  switch (state) {
    case RunEndState::RunOk: {
      m_desktop.beep();
      m_desktop.alert(this);
      QString question = Text(kCompletedQuestion);
      // The skipped-items line is added only when some items were skipped, e.g. 3 gives one extra
      // line.
      if (skippedItems > 0) question += "\n" + Text(messages::SkippedItemsLine(skippedItems));
      // The completion question defaults to No.
      if (m_prompter.Ask(question, QStringLiteral("処理確認"), PromptAnswer::No) ==
          PromptAnswer::Yes) {
        std::error_code ec;
        // Opened only if a regular file is there now; otherwise the missing-file message is shown.
        if (std::filesystem::is_regular_file(OutputPath, ec)) {
          m_desktop.openUrl(QUrl::fromLocalFile(Text(OutputPath)));
        } else {
          m_prompter.Error(Text(kOutputMissing));
        }
      }
      break;
    }
    case RunEndState::RunEmpty:
      m_prompter.Message({Text(messages::kNothingFound), QStringLiteral("検索終了"),
                          PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
      break;
    case RunEndState::CloseRequested:
    case RunEndState::CloseStopping:
      btnCancel->setEnabled(false);
      // A settings file that cannot be written is shown; the program ends all the same.
      RunGuarded(m_prompter, [this] { SaveSettings(); });
      // exit(), not quit(): quit() would close the window, and a close asks again.
      QCoreApplication::exit(0);
      // Returns before unlocking, as the program is ending.
      return;
    case RunEndState::RunCancelled:
      // A confirmed cancel shows no box.
      break;
    case RunEndState::OutputFailed:
      m_prompter.Error(Text(m_runFailure));
      break;
    case RunEndState::SiteUnreachable:
      m_prompter.Error(Text(messages::kSiteUnreachable));
      break;
    case RunEndState::AccessRefused:
      m_prompter.Error(Text(messages::kAccessRefused));
      break;
  }
  // Every state that does not end the program gives back the taskbar state, status, bar and
  // controls.
  if (TaskbarProgress) m_taskbar.SetProgressState(TaskbarState::None);
  lblStatus->setText(QString());
  prgBar->setValue(0);
  UnlockWindow();
}

// ---- clear ----

void TFrmMain::btnClearClick() {
  // Nothing changes unless the user answers Yes.
  if (m_prompter.Ask(Text(kClearQuestion), QStringLiteral("変更確認")) != PromptAnswer::Yes) return;
  SetWindowTextColour(lblStatus);
  lblStatus->setText(QString());
  for (QLineEdit* box : std::initializer_list<QLineEdit*>{txtWord, txtBrand, txtPriceMin, txtPriceMax}) {
    box->clear();
  }
  // The count box and PerCategoryCount both go back to CountCeiling.
  txtCount->setText(QString::number(CountCeiling));
  PerCategoryCount = CountCeiling;
  txtSeller->clear();
  // The image folder box goes back to DefaultPhotoFolder().
  txtDirPath->setText(DefaultPhotoFolder());
  lblSeller->setEnabled(false);
  for (QComboBox* list : {cmbShipping, cmbStatus, cmbOrder}) list->setCurrentIndex(0);
  // Each change runs that box's own handler.
  for (QCheckBox* box : {chkCondition1, chkCondition2, chkCondition3, chkCondition4, chkCondition5,
                         chkCondition6, chkItem, chkSeller, chkImgSave}) {
    box->setChecked(false);
  }
  // The tree is refilled only when the top category actually changes.
  if (cmbCtgr->currentIndex() != 0) {
    cmbCtgr->setCurrentIndex(0);
    m_categories->FillCategoryTree();
  }
}

}  // namespace brisvane
