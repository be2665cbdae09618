// brisvane: the window program. One copy per user; the data folder (holding
// db/) is the program's (DataPaths::OfProgram) unless --data-dir names another.
#include <cstdio>
#include <exception>
#include <string_view>

#include "app/Application.h"
#include "app/QtPrompter.h"
#include "app/QtWindowView.h"
#include "app/RaiseOnSecondStart.h"
#include "run/StartChecks.h"
#include "platform/DataPaths.h"
#include "platform/SingleInstanceLock.h"
#include "ui/DataDirArgument.h"
#include "ui/MaintenanceCommands.h"
#include "ui/WindowRules.h"

namespace {

int RunProgram(int argc, char** argv) {
  using namespace brisvane;
  // Before anything shows: a second copy raises the first one's window and
  // leaves (exit 1).
  constexpr std::string_view kLockName = "Brisvane_Search";
  const SingleInstanceLock lock(kLockName);
  if (!lock.Held()) {
    QCoreApplication core(argc, argv);
    AskRunningCopyToRaise(kLockName);
    return 1;
  }

  const DataFolderChoice dataFolder = ChooseDataFolder({argv, argv + argc});
  const DataPaths& paths = dataFolder.paths;
  if (!paths.seedProblem.empty()) std::fprintf(stderr, "brisvane: %s\n", paths.seedProblem.c_str());

  BrisvaneApplication app(argc, argv);
  QtPrompter prompter;
  app.SetPrompter(&prompter);
  if (dataFolder.refusal) {
    prompter.Error(*dataFolder.refusal);
    return 2;
  }
  try {
    // The view, then the rules on it; the view lets go of the rules before
    // they are destroyed (the view itself goes last).
    QtWindowView window(prompter);
    WindowRules rules(
        window, paths, prompter,
        RebuildCommands(
            paths, prompter, [&window](const std::string& line) { window.Note(line); },
            &PaintPendingWindows));
    const RulesAttachment attachment(window, rules);
    prompter.SetParent(&window);
    window.show();
    RaiseListener raiseOnSecondStart(kLockName, [&window] {
      window.showNormal();
      window.raise();
      window.activateWindow();
      QApplication::alert(&window);
      std::fputs("brisvane: raised by a second start\n", stderr);
    });
    return app.exec();
  } catch (...) {
    // The window could not be built (an unreadable database, say).
    ShowException(prompter, std::current_exception());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The last resort: whatever failed before the window stood is said, never
  // an abort.
  try {
    return RunProgram(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brisvane: 予期しないエラーのため終了しました（%s）\n", e.what());
  } catch (...) {
    std::fputs("brisvane: 予期しないエラーのため終了しました\n", stderr);
  }
  return 2;
}
