#pragma once
// A collection run's outcome as `collect` tells it: the lines on standard
// error and the exit code, each from the outcome alone.
#include <iosfwd>

namespace brisvane {
class CollectionWorker;
enum class RunResult : int;
}  // namespace brisvane

namespace brisvane::cli {

// The exit code of each outcome.
int ExitCodeOf(RunResult result);

// The lines that tell the ended run's outcome (none for rows written).
void TellOutcome(const CollectionWorker& worker, std::ostream& out);

}  // namespace brisvane::cli
