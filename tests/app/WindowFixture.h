#pragma once
// A main window on a real reference database in a temporary data folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "support/ScriptedPrompter.h"
#include "app/QtWindowView.h"
#include "net/ServiceEndpoints.h"
#include "platform/DataPaths.h"
#include "ui/MaintenanceCommands.h"
#include "ui/WindowRules.h"
#include "support/TestDatabase.h"

namespace brisvane::test {

// Runs the event loop until something calls exit(); fails, and ends the loop
// with 99, after timeoutMs.
int RunLoop(int timeoutMs);

// The prompter the application's exception box goes through.
void SetApplicationPrompter(ScriptedPrompter* prompter);
ScriptedPrompter& ApplicationPrompter();

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the view and the rules on it, as the program does; not shown yet.
  void MakeWindow(MaintenanceCommands commands = {});
  // Creates, shows and activates the window; the after-show step has run.
  void OpenWindow(bool withDatabase = true);
  // Lets go of the rules, then of the view, as the program does.
  void CloseWindow();
  // Picks a top category as the user does.
  void PickTopCategory(int position);

  DataPaths Paths() const { return DataPaths::Beside(m_dir.path().toStdString()); }

  QTemporaryDir m_dir;
  ScriptedPrompter m_prompter;
  // The view, the rules on it and the view's hold on them, as the program
  // owns them; CloseWindow lets go of them in reverse.
  std::unique_ptr<QtWindowView> m_window;
  std::unique_ptr<WindowRules> m_rules;
  std::optional<RulesAttachment<QtWindowView>> m_attachment;
};

}  // namespace brisvane::test

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
