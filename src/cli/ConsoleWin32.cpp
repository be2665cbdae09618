#include "cli/Console.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <io.h>
#include <memory>

#include "cli/ConsoleOutputWin32.h"
#include "platform/WideText.h"

namespace brisvane::cli {
namespace {

std::atomic<void (*)()> g_onInterrupt{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (auto callback = g_onInterrupt.load()) callback();
  return TRUE;
}

struct LocalFreer {
  void operator()(LPWSTR* p) const noexcept { LocalFree(p); }
};

}  // namespace

std::vector<std::string> StartConsole(int argc, char** argv) {
  // The streams write to a console in UTF-16 for the program's whole life;
  // the console's code pages stay the user's.
  static ConsoleStreams streams;
  // The narrow argv is in the ANSI code page; the wide command line holds
  // every character.
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide.get()[i]));
  return arguments;
}

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

InterruptHandler::InterruptHandler(void (*onInterrupt)()) {
  g_onInterrupt.store(onInterrupt);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptHandler::~InterruptHandler() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  g_onInterrupt.store(nullptr);
}

}  // namespace brisvane::cli
