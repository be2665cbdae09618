#include "app/Unibrisvane.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "app/CategorySelector.h"
#include "app/CategoryTree.h"
#include "app/HintIcon.h"
#include "app/Myedit.h"
#include "app/Prompter.h"
#include "app/WindowRun.h"
#include "engine/TokenSource.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

namespace {

const char* const kSellerHint = "出品者ID/URLの指定時は他の絞り込み条件は適用されません。";
const char* const kDatabaseMissing =
    "DBファイルの設定が正しくありません。\n管理者に確認してください。";

}  // namespace

TFrmMain::TFrmMain(DataPaths paths, Prompter& prompter, MaintenanceCommands commands,
                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_paths(std::move(paths)),
      m_prompter(prompter),
      m_commands(std::move(commands)) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QStringLiteral("Brisvane"));
  setFixedSize(kClientWidth, kClientHeight);  // not resizable, no maximise
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().topLeft());
  }
  BuildLayout();
  ConnectFilterControls();
  m_categories = new CategorySelector(
      CategorySelector::Controls{cmbCtgr, chkItem, spbCollapse, spbExpand, TreeView}, m_prompter,
      this);
  Wire(btnGetCategory, &QPushButton::clicked, [this] { btnGetCategoryClick(); });
  Wire(btnGetBrand, &QPushButton::clicked, [this] { btnGetBrandClick(); });
  ConnectRunControl();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // A worker may still run (the program ends, or cancel was pressed twice):
  // stop it without leaving it blocked on this thread.
  m_closing = true;
  StopWorkers();
  RestoreCursor();
}

QString TFrmMain::DefaultPhotoFolder() {
  QString home = QDir::homePath();
  if (!home.endsWith(QLatin1Char('/'))) home += QLatin1Char('/');
  return home;
}

void TFrmMain::FormCreate() {
  TaskbarProgress = m_taskbar.Initialize();
  PerCategoryCount = CountCeiling;
  DatabaseReady = false;

  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_paths.DatabaseFile(), ec)) return;  // AfterShow tells
  try {
    m_database = ReferenceDatabase::Open(m_paths.DatabaseFile());
    m_categories->SetDatabase(m_database.get());
    m_categories->LoadTopCategories();
    m_categories->FillCategoryTree();
  } catch (const DatabaseError& e) {
    // An empty, cut or foreign file: AfterShow names the file and the cause.
    m_categories->SetDatabase(nullptr);
    m_database.reset();
    m_databaseProblem = QString::fromUtf8(e.what());
    return;
  }
  DatabaseReady = true;
  img01->SetHint(QString::fromUtf8(kSellerHint));
}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_afterShowQueued) return;
  m_afterShowQueued = true;
  // Queued, so it runs from the event loop once the window is up.
  QMetaObject::invokeMethod(
      this, [this] { RunGuarded(m_prompter, [this] { AfterShow(); }); }, Qt::QueuedConnection);
}

void TFrmMain::AfterShow() {
  if (m_closing) return;
  if (DatabaseReady) {
    LoadSettings();
    return;
  }
  const QString text =
      m_databaseProblem.isEmpty() ? QString::fromUtf8(kDatabaseMissing) : m_databaseProblem;
  m_prompter.Message({text, QStringLiteral("設定エラー"), PromptIcon::Information, PromptButtons::Ok,
                      PromptAnswer::Ok});
  // Ends the loop without closing the window (quit() would close it, and a
  // close writes the settings): the settings file stays as it was.
  QCoreApplication::exit(0);
}

bool TFrmMain::FormCloseQuery() {
  if (btnCancel->isEnabled()) {
    // A run is going on: on Yes it stops, and the program ends at its end call.
    if (m_prompter.Ask(QStringLiteral("取得処理の実行中ですが終了しますか？"),
                       QStringLiteral("終了確認")) == PromptAnswer::Yes) {
      EndState = EndState == RunEndState::CloseRequested ? RunEndState::CloseStopping
                                                         : RunEndState::CloseRequested;
      btnCancelClick();
    }
    return false;
  }
  SaveSettings();
  return true;
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  bool allowed = true;
  RunGuarded(m_prompter, [&] { allowed = FormCloseQuery(); });
  if (allowed) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TFrmMain::RunMaintenance(const MaintenanceCommand& command) {
  if (!command || !m_database) return;
  const std::string closing = command(*m_database, [this](const std::string& status) {
    lblStatus->setText(QString::fromStdString(status));
    lblStatus->repaint();
  });
  m_prompter.Message({QString::fromStdString(closing), QString::fromUtf8(kApplicationTitle),
                      PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
  lblStatus->clear();
}

void TFrmMain::btnGetCategoryClick() { RunMaintenance(m_commands.rebuildCategories); }

void TFrmMain::btnGetBrandClick() { RunMaintenance(m_commands.rebuildBrands); }

}  // namespace brisvane
