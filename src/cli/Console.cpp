/*
 * Routes SIGINT to one callback held in an atomic, so the handler reads it without locking.
 * InterruptHandler saves the previous disposition when constructed and restores it when destroyed,
 * and the arguments pass through unchanged.
 */
#include "cli/Console.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace brisvane::cli {
namespace {

std::atomic<void (*)()> g_onInterrupt{nullptr};
struct sigaction g_previous {};

extern "C" void OnSigint(int) {
  if (auto callback = g_onInterrupt.load()) callback();
}

}  // namespace

std::vector<std::string> StartConsole(int argc, char** argv) {
  // Arguments arrive in the locale's encoding, which is UTF-8 here.
  return std::vector<std::string>(argv, argv + argc);
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

InterruptHandler::InterruptHandler(void (*onInterrupt)()) {
  g_onInterrupt.store(onInterrupt);
  struct sigaction action {};
  action.sa_handler = OnSigint;
  sigemptyset(&action.sa_mask);
  // sa_flags stays zero, so blocking calls interrupted by Ctrl-C are not restarted automatically.
  sigaction(SIGINT, &action, &g_previous);
}

InterruptHandler::~InterruptHandler() {
  sigaction(SIGINT, &g_previous, nullptr);
  g_onInterrupt.store(nullptr);
}

}  // namespace brisvane::cli
