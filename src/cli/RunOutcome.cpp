/*
 * Maps a finished collection run's RunResult to its exit code and to the lines it tells on
 * standard error. Both switches break out for Nothing, so that case and any unlisted value end
 * with kExitNothingFound and the nothing-found message.
 */
#include "cli/RunOutcome.h"

#include <ostream>

#include "cli/CollectCommand.h"
#include "run/CollectionWorker.h"
#include "run/StartChecks.h"

namespace brisvane::cli {

int ExitCodeOf(RunResult result) {
  switch (result) {
    case RunResult::Rows:
      return kExitRows;
    case RunResult::LayoutChanged:
      return kExitLayoutChanged;
    case RunResult::OutputFailed:
      // An output failure shares kExitRefused, a code different from the kExitRefusedAccess that
      // an access refusal gets.
      return kExitRefused;
    case RunResult::Partial:
      return kExitPartial;
    case RunResult::Refused:
      return kExitRefusedAccess;
    case RunResult::Unreachable:
      return kExitUnreachable;
    case RunResult::Nothing:
      break;
  }
  return kExitNothingFound;
}

void TellOutcome(const CollectionWorker& worker, std::ostream& out) {
  const RunSummary& s = worker.Summary();
  switch (worker.ResultCode()) {
    case RunResult::Rows:
      return;
    case RunResult::LayoutChanged:
      // A layout change mentions skipped items only when some were skipped; Partial always prints
      // that line.
      if (s.items.skipped > 0) out << messages::SkippedItemsLine(s.items.skipped) << "\n";
      return;
    case RunResult::OutputFailed:
      // The file named with the cause, then the system's words, if any.
      out << worker.FailureMessage() << "\n";
      if (!worker.FailureSystemText().empty())
        out << "collect: " << worker.FailureSystemText() << "\n";
      return;
    case RunResult::Partial:
      out << messages::SkippedItemsLine(s.items.skipped) << "\n";
      return;
    case RunResult::Refused:
      out << "原因: " << HaltCauseText(s.haltCause) << "\n" << messages::kAccessRefused << "\n";
      return;
    case RunResult::Unreachable:
      // A failed search gives its cause and its own message instead of the unreachable one; other
      // halts print the cause only for RunHalt::Unreachable.
      if (s.halt == RunHalt::SearchFailed) {
        out << "原因: " << HaltCauseText(s.haltCause) << "\n" << messages::kSearchFailed << "\n";
        return;
      }
      if (s.halt == RunHalt::Unreachable) out << "原因: " << HaltCauseText(s.haltCause) << "\n";
      out << messages::kSiteUnreachable << "\n";
      return;
    case RunResult::Nothing:
      break;
  }
  out << messages::kNothingFound << "\n";
}

}  // namespace brisvane::cli
