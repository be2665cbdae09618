#include "ui/RunControlRules.h"

#include <filesystem>

#include "run/RunFiles.h"
#include "run/RunSummaryText.h"
#include "run/RunEnd.h"
#include "run/RunForm.h"
#include "run/RunRequest.h"
#include "net/ServiceEndpoints.h"
#include "run/StartChecks.h"
#include "text/TextRoutines.h"
#include "run/CollectionWorker.h"
#include "export/CsvFormat.h"
#include "export/RunLog.h"
#include "platform/PathText.h"
#include "platform/ProfileFile.h"
#include "refdata/ReferenceDatabase.h"
#include "ui/Prompter.h"
#include "ui/SaveFileTypes.h"
#include "ui/CategoryRules.h"
#include "ui/FilterRules.h"
#include "ui/SettingsRules.h"
#include "ui/WindowWorkers.h"
#include "ui/WindowView.h"

namespace brisvane {

namespace {

using enum ControlId;

const char* const kSaveTitle = "取得情報の保存先を指定してください";
// The CSV file, or the CSV file and at the end a workbook of it beside it.
const char* const kRunFileTypes = "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx";
constexpr const char* kWorkbookExtension = ".xlsx";
const char* const kRunningStatus = "ページ情報を取得中です。しばらくお待ちください。";
const char* const kCancelQuestion = "取得処理を中断します。\nよろしいですか？";
const char* const kCompletedQuestion =
    "商品情報の取得が完了しました。\n保存したファイルを開きますか？";
const char* const kOutputMissing = "該当するファイルが見つかりませんでした。";
const char* const kNoProgramForCsv =
    "CSVファイルを開くプログラムが見つかりませんでした。\n保存したファイル : ";
const char* const kNoProgramForWorkbook =
    "Excelブックを開くプログラムが見つかりませんでした。\n保存したファイル : ";
const char* const kClearQuestion = "設定した条件を初期化します。\nよろしいですか？";
const char* const kReplaceQuestion = " は既に存在します。\n上書きしますか？";

// Writes a normalised value back into its box (only when it changed, so the
// box keeps its cursor and undo otherwise).
void WriteBack(WindowView& view, ControlId box, const std::string& value) {
  if (view.Text(box) != value) view.SetText(box, value);
}

// The controls a run locks; the seller and photo ones come back only with their boxes.
constexpr ControlId kLockedDuringRun[] = {
    lblWord,         lblBrand,      lblPrice,      lblPriceBar,   lblShipping,   lblItemStatus,
    lblOrder,        lblCtgr,       lblCount,      txtWord,       txtBrand,      txtPriceMin,
    txtPriceMax,     txtCount,      cmbShipping,   cmbStatus,     cmbOrder,      cmbCtgr,
    chkConditionAll, chkCondition1, chkCondition2, chkCondition3, chkCondition4, chkCondition5,
    chkCondition6,   chkSeller,     chkItem,       chkImgSave,    Updown,        TreeView,
    spbCollapse,     spbExpand};
constexpr ControlId kOptionControls[] = {btnDirPath, lblSeller, txtSeller, txtDirPath};

// The status line after a run: how it ended, and the rows it saved when its
// summary came (a run given up before its end has none).
std::string EndedStatus(RunEndState state, const std::optional<RunSummary>& summary, int cutCells) {
  const char* ended = state == RunEndState::RunOk || state == RunEndState::RunEmpty ? "完了"
                      : state == RunEndState::RunCancelled                          ? "中断"
                                                                                    : "中止";
  if (!summary) return ended;
  return std::string(ended) + "（" + std::to_string(summary->rows) + "件を保存しました" +
         CutCellsNote(cutCells) + "）";
}

// The end report a run's outcome gets (FinishRun shows it).
RunEndState EndStateOf(RunResult result) {
  switch (result) {
    case RunResult::Nothing:
      return RunEndState::RunEmpty;
    case RunResult::OutputFailed:
      return RunEndState::OutputFailed;
    case RunResult::Unreachable:
      return RunEndState::SiteUnreachable;
    case RunResult::Refused:
      return RunEndState::AccessRefused;
    case RunResult::Rows:
    case RunResult::Partial:
    case RunResult::LayoutChanged:
      break;  // the completion question
  }
  return RunEndState::RunOk;
}

}  // namespace

// ---- start ----

void RunControlRules::btnActionClick() {
  RunForm form = Form();
  StartValues values;
  if (!PassStartChecks(form, values) || !ServiceReady()) return;
  m_outputPath = ProposedFileName(form);
  const auto chosen = AskOutputFile(m_outputPath);
  if (!chosen) return;
  m_outputPath = chosen->path;
  const ProfileFile settings(m_paths.SettingsFile());
  // Shops=0: searches ask for personal listings only (no control of its own).
  form.shopProducts = settings.ReadInt("Config", "Shops", 1) != 0;
  RunOutputs outputs = OutputsOf(settings, *chosen, form.brandText);
  outputs.conditions = ConditionsOf(form, values, m_outputPath);
  if (auto refusal = OutputsRefusal({}, outputs)) {
    m_prompter.Error(*refusal);
    return;
  }
  if (!ReadTopCategoryCode(outputs.conditions)) return;
  auto opened = OpenRun({outputs.conditions, chosen->start, CsvEncodingFromSettings(settings),
                         CsvFormatFromSettings(settings)},
                        m_paths.DbFolder());
  if (!opened) {
    m_prompter.Error(opened.Cause());
    return;
  }
  // Only a file the run could open is remembered for the next dialog.
  m_settings.SetSaveFolder(chosen->folder);
  m_settings.SetSaveType(chosen->workbook ? 1 : 0);
  outputs.knownBefore = opened->writtenBefore;
  outputs.encoding = opened->format.encoding;
  StartRun(std::move(outputs), std::move(*opened));
}

// The start checks on the form; what they normalised stays in the boxes, also
// when a later check refuses, whose message is shown.
bool RunControlRules::PassStartChecks(RunForm& form, StartValues& values) {
  const BrandLookup lookup = [this](const std::string& text) {
    return m_database ? m_database->LookupBrandCode(text) : std::string();
  };
  const BrandSuggestions suggest = [this](const std::string& text) {
    return m_database ? BrandCandidates(*m_database, text) : std::vector<std::string>();
  };
  const Outcome checked = RunStartChecks(form, lookup, values, suggest);
  WriteBack(m_view, txtSeller, form.sellerText);
  WriteBack(m_view, txtPriceMin, form.priceMin);
  WriteBack(m_view, txtPriceMax, form.priceMax);
  WriteBack(m_view, txtDirPath, form.imageDir);
  if (!checked) m_prompter.Error(checked.Cause());
  return checked.Ok();
}

// A service file the run must not go with is named before anything else.
bool RunControlRules::ServiceReady() {
  try {
    m_workers.PrepareService();
    return true;
  } catch (const ServiceFileError& e) {
    m_prompter.Error(e.what());
    return false;
  }
}

// What the settings and the save dialog ask beside the CSV file: the
// workbook (the type chosen, or Xlsx=1) and the report (Report=1).
RunOutputs RunControlRules::OutputsOf(const ProfileFile& settings, const ChosenOutput& chosen,
                                      const std::string& brandText) const {
  RunOutputs outputs;
  outputs.brandText = brandText;
  outputs.continued = chosen.start == OutputStart::Continue;
  outputs.workbook = chosen.workbook || settings.ReadInt("Config", "Xlsx", 0) == 1;
  if (settings.ReadInt("Config", "Report", 0) == 1) {
    std::filesystem::path html = PathFromUtf8(chosen.path);
    html.replace_extension(".html");
    outputs.report = html;
  }
  return outputs;
}

// Read here, so the worker never asks the window's database. A database that
// cannot answer is shown and the run does not start: without the code it
// would search every category.
bool RunControlRules::ReadTopCategoryCode(SearchConditions& conditions) {
  if (conditions.topCategory <= 0 || !m_database) return true;
  try {
    conditions.topCategoryCode = m_database->ReadTopCategoryCode(conditions.topCategory);
    return true;
  } catch (...) {
    ShowException(m_prompter, std::current_exception());
    return false;
  }
}

void RunControlRules::StartRun(RunOutputs outputs, OpenedRun run) {
  outputs.conditions = run.conditions;
  m_outputs = std::move(outputs);
  m_end = RunEnd{};
  m_logLine.clear();
  m_lastSummary.reset();
  // A workbook an earlier run left under this name stays as it was.
  m_olderWorkbook.clear();
  std::error_code ec;
  if (!m_outputs.workbook && std::filesystem::is_regular_file(m_outputs.Workbook(), ec)) {
    m_olderWorkbook = PathToUtf8(m_outputs.Workbook().filename());
  }
  LockWindow();
  if (!m_workers.CurrentWorker()) m_workers.StartWorker(std::move(run), m_outputs.workbook);
}

// The save dialog (with the type chosen last), then ".csv" added where
// missing. A file another program holds is named first; an existing file that
// holds rows may be continued; otherwise the one question about replacing it,
// asked on that final name (No: the dialog again).
std::optional<RunControlRules::ChosenOutput> RunControlRules::AskOutputFile(
    std::string proposedName) {
  std::string folder =
      m_settings.SaveFolder().empty() ? m_view.HomeFolder() : m_settings.SaveFolder();
  std::size_t type = static_cast<std::size_t>(m_settings.SaveType());
  proposedName = WithTypeExtension(proposedName, kRunFileTypes, type);
  for (;;) {
    const auto chosen =
        m_prompter.SaveFile({kSaveTitle, kRunFileTypes, proposedName, folder, type});
    if (!chosen) return std::nullopt;
    // A workbook chosen: the run still writes its CSV file, under the same name.
    const bool workbook = HasExtension(*chosen, kWorkbookExtension);
    const std::string path =
        workbook ? chosen->substr(0, chosen->size() - std::string_view(kWorkbookExtension).size()) +
                       ".csv"
                 : WithCsvExtension(*chosen);
    const std::filesystem::path file = PathFromUtf8(path);
    const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
    const std::string fileFolder = PathToUtf8(absolute.parent_path());
    const std::string fileName = PathToUtf8(absolute.filename());
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (const auto inUse = exists ? OutputInUseMessage(file) : std::nullopt) {
      m_prompter.Error(*inUse);
      return std::nullopt;
    }
    if (exists && OutputHoldsRows(file) &&
        m_prompter.Ask(messages::kContinueQuestion, "処理確認") == PromptAnswer::Yes) {
      return ChosenOutput{path, fileFolder, OutputStart::Continue, workbook};
    }
    if (exists && m_prompter.Ask(fileName + kReplaceQuestion, kSaveTitle, PromptAnswer::No) !=
                      PromptAnswer::Yes) {
      folder = fileFolder;
      // The final name again, in the type chosen.
      type = workbook ? 1 : 0;
      proposedName = WithTypeExtension(fileName, kRunFileTypes, type);
      continue;
    }
    return ChosenOutput{path, fileFolder, OutputStart::Replace, workbook};
  }
}

RunForm RunControlRules::Form() const {
  RunForm form;
  form.keyword = m_view.Text(txtWord);
  form.brandText = m_view.Text(txtBrand);
  form.priceMin = DigitsToAscii(m_view.Text(txtPriceMin));
  form.priceMax = DigitsToAscii(m_view.Text(txtPriceMax));
  form.shipping = ChoiceAt<ShippingPayer>(m_view.ListIndex(cmbShipping));
  form.status = ChoiceAt<SaleStatus>(m_view.ListIndex(cmbStatus));
  form.order = ChoiceAt<ListOrder>(m_view.ListIndex(cmbOrder));
  for (const Choice<ItemCondition>& condition : kItemConditions) {
    const auto box = kConditionBoxes[static_cast<std::size_t>(PositionOf(condition.value))];
    Wanted(form.conditions, condition.value) = m_view.Checked(box);
  }
  form.count = m_filters.CountForRun();
  form.sellerMode = m_view.Checked(chkSeller);
  form.sellerText = m_view.Text(txtSeller);
  form.saveImages = m_view.Checked(chkImgSave);
  form.imageDir = m_view.Text(txtDirPath);
  form.topCategory = m_view.ListIndex(cmbCtgr);
  form.topCategoryText = m_view.Text(cmbCtgr);
  form.tree = m_categories.Snapshot();
  form.checkedLeafPositions = m_categories.CheckedLeafPositions();
  form.knownStreak = m_settings.KnownStreak();
  return form;
}

void RunControlRules::LockWindow() {
  m_endState = RunEndState::RunOk;
  if (!m_cursorSaved) {
    m_view.SetBusyCursor(true);
    m_cursorSaved = true;
  }
  m_view.SetEnabled(btnAction, false);
  m_view.SetEnabled(btnClear, false);
  m_view.SetEnabled(btnCancel, true);
  for (ControlId id : kOptionControls) m_view.SetEnabled(id, false);
  for (ControlId id : kLockedDuringRun) m_view.SetEnabled(id, false);
  m_view.SetHintEnabled(false);
  m_view.SetProgress(0, m_view.ProgressMaximum());
  m_view.ResetStatusColour();
  m_view.SetText(lblStatus, kRunningStatus);
  m_view.RepaintNow();
}

void RunControlRules::UnlockWindow() {
  m_view.SetEnabled(btnAction, true);
  m_view.SetEnabled(btnClear, true);
  m_view.SetEnabled(btnCancel, false);
  for (ControlId id : kLockedDuringRun) m_view.SetEnabled(id, true);
  m_view.SetHintEnabled(true);
  if (m_view.Checked(chkSeller)) {
    m_view.SetEnabled(txtSeller, true);
    m_view.SetEnabled(lblSeller, true);
  }
  if (m_view.Checked(chkImgSave)) {
    m_view.SetEnabled(txtDirPath, true);
    m_view.SetEnabled(btnDirPath, true);
  }
}

// A box is modal, not blocking: while it is open the run it asks about may
// end (its end report opens over it) and the user may start another. Its
// answer applies only to the run that was current when it was asked.
bool RunControlRules::StillAskedAbout(int generation) const {
  return generation == m_workers.LastGeneration() && m_view.Enabled(btnCancel);
}

void RunControlRules::RestoreCursor() {
  if (!m_cursorSaved) return;
  m_view.SetBusyCursor(false);
  m_cursorSaved = false;
}

// ---- cancel and the end of a run ----

// The press asks, then tells the worker to stop: the run ends at the
// worker's end call. Pressed again while that worker is still finishing (or
// with no worker left), the window ends the run at once.
void RunControlRules::btnCancelClick() {
  if (m_endState == RunEndState::RunOk && m_workers.WorkerRunning()) {
    const int asked = m_workers.LastGeneration();
    if (m_prompter.Ask(kCancelQuestion, "中断確認") != PromptAnswer::Yes) return;
    if (!StillAskedAbout(asked) || m_endState != RunEndState::RunOk || !m_workers.WorkerRunning())
      return;
    m_endState = RunEndState::RunCancelled;
    if (CollectionWorker* worker = m_workers.CurrentWorker()) worker->Terminate();
    return;
  }
  EndRun();
}

void RunControlRules::EndRun() {
  CollectionWorker* worker = m_workers.CurrentWorker();
  if (m_endState == RunEndState::RunOk) {
    const RunResult result = worker ? worker->ResultCode() : RunResult::Nothing;
    MakeRunOutputs();
    const int skipped = worker ? worker->SkippedItems() : 0;
    if (result == RunResult::OutputFailed) m_runFailure = worker->FailureMessage();
    if (result == RunResult::Unreachable || result == RunResult::Refused) {
      // The cause and address, when the site stopped the run.
      m_runFailure = worker->HaltText();
    }
    m_workers.DropWorker();
    m_endState = EndStateOf(result);
    FinishRun(m_endState, skipped, m_end.layoutLine);
    return;
  }
  if (m_endState == RunEndState::CloseRequested && m_workers.WorkerRunning()) {
    if (worker) worker->Terminate();
    m_endState = RunEndState::CloseStopping;
    return;
  }
  if (m_endState == RunEndState::RunCancelled) MakeRunOutputs();
  m_workers.DropWorker();
  FinishRun(m_endState);
}

// What the run leaves beside its CSV file, made once the run has ended (also
// after a cancel) from the summary of the run whose end call is being
// handled: its worker waits in that call, so its summary and rows are
// complete and stay put. A run given up before its end (cancel pressed twice)
// has none. A file that cannot be written is said; the run's result stays.
void RunControlRules::MakeRunOutputs() {
  if (!m_workers.CurrentEndArrived()) return;
  const CollectionWorker& worker = *m_workers.CurrentWorker();
  m_lastSummary = worker.Summary();
  const auto summaryOf = [this](const RunEnd& soFar) { return ProducedText(soFar); };
  m_end =
      EndRunOutputs(worker, m_outputs, m_endState == RunEndState::RunCancelled, summaryOf, "\n");
  for (const auto& failure : {m_end.workbookFailure, m_end.reportFailure, m_end.logFailure}) {
    if (failure)
      m_prompter.Error(PathToUtf8(failure->file) + " を書けませんでした。\n" + failure->cause);
  }
  if (m_end.logHasEvents) m_logLine = RunLogLine(m_outputs.Log().filename());
}

// What the run produced, naming the workbook when the run wrote one (the file
// the user asked for), otherwise the CSV file.
std::string RunControlRules::ProducedText(const RunEnd& end) const {
  const RunSummary s = m_lastSummary.value_or(RunSummary{});
  const std::filesystem::path file = end.workbook.value_or(PathFromUtf8(m_outputPath));
  std::string line = messages::ProducedLine(s, m_outputs.encoding, PathToUtf8(file.filename()),
                                            CutCellsNote(end.cutCells));
  if (m_endState == RunEndState::RunCancelled) line += std::string(kCancelledLine);
  if (!m_olderWorkbook.empty()) line += "\n" + OlderWorkbookLine();
  return line;
}

// The end messages' account of the run, naming the log when something failed.
std::string RunControlRules::ProducedLine() const {
  std::string line = ProducedText(m_end);
  if (!m_logLine.empty()) line += "\n" + m_logLine;
  return line;
}

std::string RunControlRules::OlderWorkbookLine() const {
  return m_olderWorkbook + " は以前の実行で作ったもので、このCSVファイルより古い内容です。";
}

void RunControlRules::FinishRun(RunEndState state, int skippedItems,
                                const std::string& layoutLine) {
  RestoreCursor();
  switch (state) {
    case RunEndState::RunOk: {
      m_view.Beep();
      m_view.Alert();
      std::string question = kCompletedQuestion;
      question += "\n" + ProducedLine();
      if (skippedItems > 0) question += "\n" + messages::SkippedItemsLine(skippedItems);
      if (!layoutLine.empty()) question += "\n" + layoutLine;
      if (m_prompter.Ask(question, "処理確認", PromptAnswer::No) == PromptAnswer::Yes) {
        std::error_code ec;
        if (m_end.workbook) {
          // The workbook, when the settings asked for one: it opens right everywhere.
          const std::string workbook = PathToUtf8(*m_end.workbook);
          if (!m_view.OpenFile(workbook)) m_prompter.Error(kNoProgramForWorkbook + workbook);
        } else if (std::filesystem::is_regular_file(PathFromUtf8(m_outputPath), ec)) {
          if (!m_view.OpenFile(m_outputPath)) m_prompter.Error(kNoProgramForCsv + m_outputPath);
        } else {
          m_prompter.Error(kOutputMissing);
        }
      }
      break;
    }
    case RunEndState::RunEmpty:
      m_prompter.Message({std::string(messages::kNothingFound) + "\n" + ProducedLine(), "検索終了",
                          PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
      break;
    case RunEndState::CloseRequested:
    case RunEndState::CloseStopping:
      m_view.SetEnabled(btnCancel, false);
      // A settings file that cannot be written is shown; the program ends all the same.
      RunGuarded(m_prompter, [this] { m_settings.SaveSettings(); });
      // Not a close: a close asks again.
      m_view.EndProgram();
      return;
    case RunEndState::RunCancelled:
      break;
    case RunEndState::OutputFailed:
      m_prompter.Error(m_runFailure);
      break;
    case RunEndState::SiteUnreachable:
      // The rows so far are kept, and the file can be continued.
      m_prompter.Error(
          (m_runFailure.empty() ? std::string(messages::kSiteUnreachable) : m_runFailure) + "\n" +
          ProducedLine() + "\n" + messages::kRowsKept);
      break;
    case RunEndState::AccessRefused:
      m_prompter.Error(m_runFailure.empty() ? messages::kAccessRefused : m_runFailure);
      break;
  }
  if (m_taskbar) m_view.SetTaskbarState(TaskbarState::None);
  // The status line says how the run ended and what it saved.
  m_view.SetText(lblStatus, EndedStatus(state, m_lastSummary, m_end.cutCells));
  m_view.SetProgress(0, m_view.ProgressMaximum());
  UnlockWindow();
}

// A close during a run asks first; the run ends as a close (asked twice: the
// worker is stopping already).
void RunControlRules::CloseDuringRun() {
  const int asked = m_workers.LastGeneration();
  if (m_prompter.Ask("取得処理の実行中ですが終了しますか？", "終了確認") == PromptAnswer::Yes &&
      StillAskedAbout(asked)) {
    m_endState = m_endState == RunEndState::CloseRequested ? RunEndState::CloseStopping
                                                           : RunEndState::CloseRequested;
    EndRun();
  }
}

// No thread: no run. The window is given back.
void RunControlRules::GiveBackWindow() {
  RestoreCursor();
  m_view.SetText(lblStatus, "");
  UnlockWindow();
}

// ---- clear ----

void RunControlRules::btnClearClick() {
  if (m_prompter.Ask(kClearQuestion, "変更確認") != PromptAnswer::Yes) return;
  m_view.ResetStatusColour();
  m_view.SetText(lblStatus, "");
  for (ControlId box : {txtWord, txtBrand, txtPriceMin, txtPriceMax}) m_view.SetText(box, "");
  m_filters.SetPerCategoryCount(CountCeiling);
  m_view.SetText(txtSeller, "");
  m_view.SetText(txtDirPath, m_view.DefaultPhotoFolder());
  m_view.SetEnabled(lblSeller, false);
  for (ControlId list : {cmbShipping, cmbStatus, cmbOrder}) m_view.SetListIndex(list, 0);
  // Each change runs that box's own handler.
  for (ControlId box : {chkCondition1, chkCondition2, chkCondition3, chkCondition4, chkCondition5,
                        chkCondition6, chkItem, chkSeller, chkImgSave}) {
    m_filters.SetCheckRunningHandler(box, false);
  }
  if (m_view.ListIndex(cmbCtgr) != 0) {
    m_view.SetListIndex(cmbCtgr, 0);
    m_categories.FillCategoryTree();
  }
}

}  // namespace brisvane
