#pragma once
// What the command line needs of its console, one file per edition
// (Console.cpp for POSIX systems, ConsoleWin32.cpp for Windows).
#include <string>
#include <vector>

namespace brisvane::cli {

// Sets the standard streams up to show the program's UTF-8 text (std::cout
// and std::cerr; the program writes nothing through stdio) and returns the
// program's arguments as UTF-8.
std::vector<std::string> StartConsole(int argc, char** argv);

bool StderrIsTerminal();

// While it lives, Ctrl-C calls onInterrupt instead of ending the program.
// onInterrupt runs in a signal handler or on a console thread: it may touch
// only lock-free atomics.
class InterruptHandler {
 public:
  explicit InterruptHandler(void (*onInterrupt)());
  ~InterruptHandler();
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;
};

}  // namespace brisvane::cli
