#pragma once
// `brisvane-cli collect`: one collection run from options.

namespace brisvane::cli {

// Exit codes of `collect`.
enum CollectExit : int {
  kExitRows = 0,
  kExitNothingFound = 1,
  kExitRefused = 2,
  kExitUnreachable = 3,
  kExitPartial = 4,        // rows written, but items were skipped for want of an answer
  kExitRefusedAccess = 5,  // the marketplace answered 401 or 403
  kExitLayoutChanged = 6,  // rows written, but answers did not read as the scan read them
  kExitCancelled = 130,
};

}  // namespace brisvane::cli
