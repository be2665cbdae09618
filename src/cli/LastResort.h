#pragma once
// The last line of defence of brisvane-cli's main: an exception no command
// expected ends the program with a message and exit 2, never with an abort.
#include <functional>
#include <ostream>

namespace brisvane::cli {

// Runs body and returns its exit code; for an exception that leaves it, writes
// one line naming it to err and returns 2.
int RunGuarded(const std::function<int()>& body, std::ostream& err);

}  // namespace brisvane::cli
