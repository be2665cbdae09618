// The window's life: creation, the step after the first show, the close
// question, the hidden maintenance buttons and the standard exception box.
#include <filesystem>
#include <iostream>

#include "net/TokenSource.h"
#include "refdata/ReferenceDatabase.h"
#include "ui/Prompter.h"
#include "ui/WindowRules.h"
#include "ui/WindowRun.h"
#include "ui/WindowView.h"

namespace brisvane {

namespace {

const char* const kSellerHint = "出品者ID/URLの指定時は他の絞り込み条件は適用されません。";
const char* const kDatabaseMissing =
    "DBファイルの設定が正しくありません。\n管理者に確認してください。";

}  // namespace

WindowRules::WindowRules(WindowView& view, DataPaths paths, Prompter& prompter,
                         MaintenanceCommands commands)
    : m_view(view),
      m_paths(std::move(paths)),
      m_prompter(prompter),
      m_commands(std::move(commands)),
      m_calls(view),
      m_categories(view) {
  FormCreate();
}

WindowRules::~WindowRules() {
  // A worker may still run (the program ends, or cancel was pressed twice):
  // stop it without leaving it blocked on this thread.
  m_closing = true;
  StopWorkers();
  RestoreCursor();
}

void WindowRules::FormCreate() {
  TaskbarProgress = m_view.TaskbarAvailable();
  PerCategoryCount = CountCeiling;
  DatabaseReady = false;

  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_paths.DatabaseFile(), ec)) return;  // AfterShow tells
  try {
    m_database = ReferenceDatabase::Open(m_paths.DatabaseFile());
    m_categories.SetDatabase(m_database.get());
    m_categories.LoadTopCategories();
    m_categories.FillCategoryTree();
  } catch (const DatabaseError& e) {
    // An empty, cut or foreign file: AfterShow names the file and the cause.
    m_categories.SetDatabase(nullptr);
    m_database.reset();
    m_databaseProblem = e.what();
    return;
  }
  DatabaseReady = true;
  m_view.SetHint(kSellerHint);
}

void WindowRules::AfterShow() {
  if (m_closing) return;
  if (DatabaseReady) {
    LoadSettings();
    return;
  }
  const std::string text = m_databaseProblem.empty() ? kDatabaseMissing : m_databaseProblem;
  m_prompter.Message(
      {text, "設定エラー", PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
  // Ends the loop without closing the window (a close writes the settings):
  // the settings file stays as it was.
  m_view.EndProgram();
}

bool WindowRules::FormCloseQuery() {
  if (m_view.Enabled(ControlId::btnCancel)) {
    // A run is going on: on Yes it stops, and the program ends at its end call.
    const int asked = m_lastGeneration;
    if (m_prompter.Ask("取得処理の実行中ですが終了しますか？", "終了確認") == PromptAnswer::Yes &&
        StillAskedAbout(asked)) {
      EndState = EndState == RunEndState::CloseRequested ? RunEndState::CloseStopping
                                                         : RunEndState::CloseRequested;
      EndRun();
    }
    return false;
  }
  SaveSettings();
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

void WindowRules::btnGetCategoryClick() { RunMaintenance(m_commands.rebuildCategories); }

void WindowRules::btnGetBrandClick() { RunMaintenance(m_commands.rebuildBrands); }

void ShowException(Prompter& prompter, std::exception_ptr error) {
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    // anything else is shown with an empty message
  }
  try {
    prompter.Message(
        {text, kApplicationTitle, PromptIcon::Error, PromptButtons::Ok, PromptAnswer::Ok});
  } catch (...) {
    std::cerr << "Brisvane: " << text << '\n';  // the box itself failed
  }
}

}  // namespace brisvane
