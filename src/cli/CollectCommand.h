#pragma once
// `brisvane-cli collect`: one collection run from options.

namespace brisvane::cli {

// Exit codes of `collect`.
enum CollectExit : int {
  kExitRows = 0,
  kExitNothingFound = 1,
  kExitRefused = 2,
  kExitUnreachable = 3,
  kExitCancelled = 130,
};

}  // namespace brisvane::cli
