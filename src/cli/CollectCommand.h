#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace brisvane::cli {

// Exit codes of `collect`.
enum CollectExit : int {
  kExitRows = 0,
  kExitNothingFound = 1,
  kExitRefused = 2,
  kExitUnreachable = 3,
  kExitCancelled = 130,
};

int RunCollectCommand(const std::vector<std::string>& args);
void PrintCollectHelp(std::ostream& out);

}  // namespace brisvane::cli
