#include "ui/WindowRules.h"

#include <filesystem>

#include "platform/PathText.h"
#include "platform/ProfileFile.h"
#include "refdata/ReferenceDatabase.h"
#include "run/StartChecks.h"
#include "ui/WindowView.h"

namespace brisvane {

namespace {

const char* const kSellerHint = "出品者ID/URLの指定時は他の絞り込み条件は適用されません。";
const char* const kDatabaseMissing =
    "DBファイルの設定が正しくありません。\n管理者に確認してください。";

// Below that text: what is wrong, where, and what to do.
std::string MissingDatabaseText(const std::filesystem::path& file) {
  return "DBファイルが見つかりません。\n" + PathToUtf8(file) +
         "\nプログラムは db フォルダーの中のファイルと一緒に使います。配布されたファイルを"
         "フォルダーごと展開してください。";
}

std::string UnwritableFolderText(const std::filesystem::path& folder) {
  return "プログラムのフォルダーに書き込めません。\n" + PathToUtf8(folder) +
         "\n設定と作業用のファイルはこのフォルダーに置かれます。プログラムのフォルダーごと、"
         "書き込みのできるフォルダー（ドキュメントなど）に移してください。";
}

}  // namespace

WindowRules::WindowRules(WindowView& view, DataPaths paths, Prompter& prompter,
                         MaintenanceCommands commands)
    : m_view(view),
      m_paths(std::move(paths)),
      m_prompter(prompter),
      m_commands(std::move(commands)),
      m_calls(view),
      m_taskbar(view.TaskbarAvailable()),
      m_categories(view),
      m_filters(view, prompter, m_categories),
      m_settings(view, m_paths, m_categories, m_filters),
      m_workers(view, m_paths, prompter, m_calls, m_taskbar,
                {.runEnded = [this] { m_runControl.EndRun(); },
                 .notStarted = [this] { m_runControl.GiveBackWindow(); }}),
      m_runControl(view, m_paths, prompter, m_categories, m_filters, m_settings, m_workers,
                   m_taskbar) {
  FormCreate();
}

WindowRules::~WindowRules() {
  // A worker may still run (the program ends, or cancel was pressed twice):
  // stop it without leaving it blocked on this thread.
  m_workers.Close();
  m_runControl.RestoreCursor();
}

// A database that cannot be used is told by AfterShow.
void WindowRules::FormCreate() {
  // The demo's service file (scripts/run --demo) says so in the title.
  if (ProfileFile(m_paths.ServiceFile()).ReadInt("Service", "Demo", 0) == 1)
    m_view.SetWindowTitle(std::string(kApplicationTitle) + "（デモ）");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_paths.DatabaseFile(), ec)) {
    m_databaseProblem = MissingDatabaseText(m_paths.DatabaseFile());
    return;
  }
  // The database keeps its journal beside it, and the settings live there.
  if (FolderRefusesFiles(m_paths.DbFolder())) {
    m_databaseProblem = UnwritableFolderText(m_paths.DbFolder());
    return;
  }
  try {
    m_database = ReferenceDatabase::Open(m_paths.DatabaseFile());
    m_categories.SetDatabase(m_database.get());
    m_runControl.SetDatabase(m_database.get());
    m_categories.LoadTopCategories();
    m_categories.FillCategoryTree();
  } catch (const DatabaseError& e) {
    // An empty, cut or foreign file: AfterShow names the file and the cause.
    m_categories.SetDatabase(nullptr);
    m_runControl.SetDatabase(nullptr);
    m_database.reset();
    m_databaseProblem = e.what();
    return;
  }
  m_databaseReady = true;
  m_view.SetHint(kSellerHint);
}

void WindowRules::AfterShow() {
  if (m_workers.Closing()) return;
  if (m_databaseReady) {
    m_settings.LoadSettings();
    if (const std::string problem = m_settings.UnreadableText(); !problem.empty()) {
      m_prompter.Message(
          {problem, kApplicationTitle, PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok});
    }
    return;
  }
  const std::string text = std::string(kDatabaseMissing) + "\n\n" + m_databaseProblem;
  m_prompter.Message(
      {text, "設定エラー", PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
  // Ends the loop without closing the window (a close writes the settings):
  // the settings file stays as it was.
  m_view.EndProgram(kDatabaseUnusableExit);
}

bool WindowRules::FormCloseQuery() {
  if (m_view.Enabled(ControlId::btnCancel)) {
    // A run is going on: on Yes it stops, and the program ends at its end call.
    m_runControl.CloseDuringRun();
    return false;
  }
  m_settings.SaveSettings();
  return true;
}

void WindowRules::RunMaintenance(const MaintenanceCommand& command) {
  if (!command || !m_database) return;
  const std::string closing = command(*m_database, [this](const std::string& status) {
    m_view.SetText(ControlId::lblStatus, status);
    m_view.RepaintNow();
  });
  m_prompter.Message(
      {closing, kApplicationTitle, PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
  m_view.SetText(ControlId::lblStatus, "");
}

void WindowRules::btnGetCategoryClick() {
  // The rebuild may renumber the top list and the trees: the choice follows
  // the codes.
  const std::string topCode = m_categories.TopCategoryCode();
  const std::vector<std::string> checked = m_categories.CheckedCodes();
  RunMaintenance(m_commands.rebuildCategories);
  if (m_database) m_categories.RestoreChoice(topCode, checked);
}

void WindowRules::btnGetBrandClick() { RunMaintenance(m_commands.rebuildBrands); }

void WindowRules::ControlClicked(ControlId id) {
  using enum ControlId;
  switch (id) {
    case btnDirPath:
      m_filters.btnDirPathClick();
      break;
    case spbCollapse:
    case spbExpand:
      m_categories.spbButtonClick(id);
      break;
    case btnAction:
      m_runControl.btnActionClick();
      break;
    case btnClear:
      m_runControl.btnClearClick();
      break;
    case btnCancel:
      m_runControl.btnCancelClick();
      break;
    case btnGetCategory:
      btnGetCategoryClick();
      break;
    case btnGetBrand:
      btnGetBrandClick();
      break;
    default:
      m_filters.BoxClicked(id);  // a check box's handler, or nothing
      break;
  }
}

}  // namespace brisvane
