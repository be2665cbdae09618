/*
 * Runs one collection on its own thread and turns its end into a result code and messages for the
 * window. RunCollection writes the header into an empty output file and builds the RunContext
 * around the shared cancel flag. It then runs a seller scan, one top-category search, or a search
 * per checked category, and each item goes to ProcessItem and the CSV writer. Afterwards Execute
 * releases the files and stores the result. It then clears the running flag and sets the cancel
 * flag before telling the host.
 */
#include "engine/Unithread.h"

#include <cstdio>
#include <exception>

#include "engine/FileMessages.h"
#include "engine/SearchRequest.h"
#include "engine/SellerMode.h"
#include "export/CsvWriter.h"
#include "export/ItemAnswer.h"
#include "export/ProcessItem.h"

namespace brisvane {

TMyThread::TMyThread(WorkerSetup setup) : m_setup(std::move(setup)) {}

// Cancels first, so a running worker sees the flag and returns, then waits for it.
TMyThread::~TMyThread() {
  Terminate();
  Join();
}

// Start must not be called while an earlier thread is still joinable: assigning to a joinable
// std::thread calls std::terminate.
void TMyThread::Start() { m_thread = std::thread([this] { Execute(); }); }

void TMyThread::Join() {
  // Skipped on the worker thread itself, where joining would throw.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void TMyThread::Execute() {
  m_workerRunning.store(true);
  m_resultCode.store(kResultNothing);
  try {
    RunCollection();
  } catch (const std::exception& e) {
    // Nothing is thrown across threads: the run ends with what it wrote.
    std::fprintf(stderr, "brisvane: run ended by an error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "brisvane: run ended by an unknown error\n");
  }
  // Only when no output-file failure was recorded first, so that message stays ahead of the
  // scratch-file one.
  if (m_failureMessage.empty() && m_summary.halt == RunHalt::NotStored) {
    // The scratch file could not take an answer: the user learns which file and why.
    const FileFailure failure = FailureOf(m_setup.files.scratch.Path(), m_summary.haltCause.storeError);
    m_failureMessage = FileMessage(failure, FileRole::Scratch, FileStep::Write);
    m_failureSystemText = failure.systemText;
  }
  // Given up before the end call: the window may open the file or start
  // another run into it at once.
  m_setup.files.Close();
  // Any failure message outranks the run's own outcome.
  m_resultCode.store(m_failureMessage.empty() ? ResultOfRun(m_summary) : kResultOutputFailed);
  m_skippedItems.store(m_summary.items.skipped);
  if (m_summary.items.layoutMismatches > 0) {
    const auto& columns = m_summary.items.mismatchColumns;
    m_layoutLine = LayoutMismatchLine(m_summary.items.layoutMismatches, {columns.begin(), columns.end()});
  }
  m_workerRunning.store(false);
  m_terminate.store(true);
  m_setup.host.NotifyRunEnd();
}

void TMyThread::RunCollection() {
  const SearchConditions& c = m_setup.conditions;
  CsvWriter csv(m_setup.files.output, m_setup.format);
  // A write that fails stops the run like a cancel; the file keeps its whole rows.
  const auto writeFailed = [this, &csv] {
    m_failureMessage = FileMessage(*csv.Failure(), FileRole::Output, FileStep::Write);
    m_failureSystemText = csv.Failure()->systemText;
    Terminate();
  };
  // Only an empty file gets a header; a file that already holds bytes is written on after them.
  if (m_setup.files.output.End() == 0 && !csv.WriteHeader()) {
    writeFailed();
    return;
  }

  HttpFetch http(m_setup.config, m_setup.pacer, &m_terminate);
  ScratchFile& scratch = m_setup.files.scratch;
  RunContext ctx(m_setup.config, c, http, scratch, m_setup.pacer, m_setup.tokens, m_setup.host,
                 m_terminate);
  if (auto tokenFile = m_setup.tokens.PrepareRun(http, scratch, m_setup.pacer)) ctx.Record(*tokenFile);
  ctx.ledger.inFile = std::move(m_setup.files.writtenIds);
  ItemHandler onItem = [this, &csv, &writeFailed](RunContext& run, const FoundItem& item) {
    if (ProcessItem(run, csv, item)) {
      ++m_summary.rows;
      run.ledger.written.insert(item.id);
      // Set with the first row written, so the stored code shows rows while the run goes on.
      m_resultCode.store(kResultRows);
    } else if (csv.Failure()) {
      writeFailed();
    }
    m_summary.replaced = csv.Replaced();
  };

  if (ctx.Terminated()) {
    // Refused at the token file, or cancelled meanwhile: nothing more is asked.
  } else if (c.sellerMode) {
    CollectSeller(ctx, onItem);
  } else if (c.categoryNodeList.empty()) {
    // No category checked: one progress step and one search of the top category (a negative
    // position).
    ctx.progressMax = 1;
    ctx.host.ResetProgress(ctx.progressMax);
    ctx.host.StepProgress();
    std::string body = BuildSearchBody(ctx, -1);
    if (!ctx.Terminated()) SearchCategory(ctx, body, onItem);
  } else {
    std::vector<std::string> positions;
    SplitByText(c.categoryNodeList, ",", positions);
    ctx.progressMax = static_cast<int>(positions.size());
    ctx.host.ResetProgress(ctx.progressMax);
    for (const auto& piece : positions) {
      ctx.host.StepProgress();
      auto value = ParseInteger(Trim(piece));
      // A piece that is not a non-negative number gives -1 and is skipped, though it has already
      // taken a progress step.
      int position = (value && *value >= 0 && *value <= INT32_MAX) ? static_cast<int>(*value) : -1;
      if (position >= 0) {
        std::string body = BuildSearchBody(ctx, position);
        SearchCategory(ctx, body, onItem);
      }
      if (ctx.Terminated()) break;
    }
  }
  m_summary.requests = ctx.marketStats;
  m_summary.items = ctx.items;
  m_summary.alreadyWritten = ctx.ledger.alreadyWritten;
  m_summary.halt = ctx.halt;
  m_summary.haltCause = ctx.haltCause;
}

std::string TMyThread::LayoutLine() const { return m_layoutLine; }

int ResultOfRun(const RunSummary& s) {
  switch (s.halt) {
    case RunHalt::Refused: return kResultRefused;
    case RunHalt::Unreachable: return kResultUnreachable;
    case RunHalt::NotStored: return kResultOutputFailed;
    case RunHalt::None: break;
  }
  if (s.items.layoutMismatches > 0) return kResultLayoutChanged;
  if (s.items.skipped > 0) return kResultPartial;
  if (s.rows > 0 || s.alreadyWritten > 0) return kResultRows;
  // Halts decide first, then layout changes, then skipped items, then rows. Without any of these,
  // a run whose every request failed is unreachable; zero requests count as nothing found.
  return s.requests.AllFailed() ? kResultUnreachable : kResultNothing;
}

}  // namespace brisvane
