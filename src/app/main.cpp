// brisvane: the window program. One copy per user; the data folder (holding
// db/) is the program's (DataPaths::OfProgram) unless --data-dir names another.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/Application.h"
#include "app/QtPrompter.h"
#include "app/RaiseOnSecondStart.h"
#include "app/QtWindowView.h"
#include "engine/StartChecks.h"
#include "platform/DataPaths.h"
#include "platform/SingleInstanceLock.h"
#include "ui/MaintenanceCommands.h"

namespace {

// --data-dir DIR or --data-dir=DIR; everything else is left to Qt.
std::optional<std::filesystem::path> DataDirArgument(int argc, char** argv) {
  constexpr std::string_view kOption = "--data-dir";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == kOption && i + 1 < argc) return std::filesystem::path(argv[i + 1]);
    if (arg.size() > kOption.size() && arg.substr(0, kOption.size() + 1) == "--data-dir=") {
      return std::filesystem::path(std::string(arg.substr(kOption.size() + 1)));
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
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

  const auto dataDir = DataDirArgument(argc, argv);
  const DataPaths paths = dataDir ? DataPaths::Beside(*dataDir) : DataPaths::OfProgram();

  BrisvaneApplication app(argc, argv);
  QtPrompter prompter;
  app.SetPrompter(&prompter);
  if (dataDir) {
    // A named data folder must exist with its db/: never made, never left for the built-in hosts.
    if (auto refusal = DataFolderRefusal(*dataDir)) {
      prompter.Error(*refusal);
      return 2;
    }
  }
  try {
    QtWindowView window(paths, prompter, RebuildCommands(paths, prompter, &PaintPendingWindows));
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
