// brisvane.exe: the window program of the Windows edition. One copy per
// session (the named mutex); the data folder (holding db\) is the program's
// unless --data-dir names another.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app-win32/Win32Handles.h"
#include "app-win32/Win32Prompter.h"
#include "app-win32/Win32WindowView.h"
#include "run/StartChecks.h"
#include "platform/DataPaths.h"
#include "platform/SingleInstanceLock.h"
#include "platform/WideText.h"
#include "ui/DataDirArgument.h"
#include "ui/MaintenanceCommands.h"
#include "ui/WindowRules.h"

namespace {

using namespace brisvane;

// The program's arguments as paths (the program first).
std::vector<std::filesystem::path> Arguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, win32::LocalFreeDeleter> args(
      CommandLineToArgvW(GetCommandLineW(), &count));
  if (!args) return {};
  return {args.get(), args.get() + count};
}

int RunWindow(const DataPaths& paths, win32::Win32Prompter& prompter, int showCommand) {
  win32::Win32WindowView view;
  prompter.SetOwner(view.Window());
  WindowRules rules(
      view, paths, prompter,
      RebuildCommands(paths, prompter, [&view](const std::string& line) { view.Note(line); }));
  // The view and the rules are both this function's; the view lets go of the
  // rules before they are destroyed (the view itself goes last).
  const RulesAttachment attachment(view, rules);
  view.Show(showCommand);

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, the arrow keys and the mnemonics move between the controls.
    if (!IsDialogMessageW(view.Window(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

// The running copy's window, restored when minimised and put in front. Both
// calls leave at once: a window busy with a run never holds this copy up.
void RaiseRunningWindow() {
  HWND running = FindWindowW(win32::Win32WindowView::ClassName(), nullptr);
  if (running == nullptr) return;
  if (IsIconic(running)) ShowWindowAsync(running, SW_RESTORE);
  SetForegroundWindow(running);
}

int RunProgram(int showCommand) {
  // Before anything shows: a second copy brings the first one's window to the
  // front and leaves (exit 1).
  const SingleInstanceLock lock("Brisvane_Search");
  if (!lock.Held()) {
    RaiseRunningWindow();
    return 1;
  }

  const win32::ComApartment com;
  const DataFolderChoice dataFolder = ChooseDataFolder(Arguments());
  const DataPaths& paths = dataFolder.paths;
  win32::Win32Prompter prompter;
  if (dataFolder.refusal) {
    prompter.Error(*dataFolder.refusal);
    return 2;
  }
  try {
    return RunWindow(paths, prompter, showCommand);
  } catch (...) {
    // The window could not be built (an unreadable database, say).
    prompter.SetOwner(nullptr);
    ShowException(prompter, std::current_exception());
    return 1;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // The last resort: whatever failed before the window stood is said, never
  // an abort.
  try {
    return RunProgram(showCommand);
  } catch (const std::exception& e) {
    const std::wstring text =
        brisvane::Utf8ToWide(std::string("予期しないエラーのため終了しました（") + e.what() + "）");
    MessageBoxW(nullptr, text.c_str(), L"Brisvane", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(nullptr, L"予期しないエラーのため終了しました", L"Brisvane", MB_OK | MB_ICONERROR);
  }
  return 2;
}
