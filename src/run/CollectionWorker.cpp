#include "run/CollectionWorker.h"

#include <exception>

#include "net/FileMessages.h"
#include "run/SearchRequest.h"
#include "run/SellerMode.h"
#include "run/StartChecks.h"
#include "export/CsvWriter.h"
#include "export/ItemAnswer.h"
#include "run/PhotoSaver.h"
#include "run/ProcessItem.h"
#include "platform/PathText.h"
#include "text/TextRoutines.h"

namespace brisvane {

CollectionWorker::CollectionWorker(WorkerSetup setup) : m_setup(std::move(setup)) {}

CollectionWorker::~CollectionWorker() {
  Terminate();
  Join();
}

void CollectionWorker::Start() {
  m_thread = std::thread([this] { Execute(); });
}

void CollectionWorker::Join() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

// The host's log line must not throw out of the worker either.
void CollectionWorker::SayRunEndedBy(const std::string& cause) noexcept {
  try {
    m_setup.host.Log("run ended by " + cause);
  } catch (...) {
    // nothing left to tell it with
  }
}

void CollectionWorker::Execute() {
  m_workerRunning.store(true);
  m_resultCode.store(RunResult::Nothing);
  try {
    RunCollection();
  } catch (const std::exception& e) {
    // Nothing is thrown across threads: the run ends with what it wrote.
    SayRunEndedBy(std::string("an error: ") + e.what());
  } catch (...) {
    SayRunEndedBy("an unknown error");
  }
  if (m_failureMessage.empty()) m_haltMessage = HaltMessage(m_summary.halt, m_summary.haltCause);
  // Given up before the end call: the window may open the file or start
  // another run into it at once.
  m_setup.files.Close();
  m_resultCode.store(m_failureMessage.empty() ? ResultOfRun(m_summary) : RunResult::OutputFailed);
  m_skippedItems.store(m_summary.items.skipped);
  if (m_summary.items.layoutMismatches > 0) {
    const auto& columns = m_summary.items.mismatchColumns;
    m_layoutLine =
        LayoutMismatchLine(m_summary.items.layoutMismatches, {columns.begin(), columns.end()});
  }
  m_workerRunning.store(false);
  m_terminate.store(true);
  m_setup.host.NotifyRunEnd();
}

void CollectionWorker::RunCollection() {
  const SearchConditions& c = m_setup.conditions;
  CsvWriter csv(m_setup.files.output, m_setup.format);
  if (m_setup.keepRows) csv.KeepWrittenRows(&m_writtenRows);
  // A write that fails stops the run like a cancel; the file keeps its whole rows.
  const auto writeFailed = [this, &csv] {
    m_failureMessage = FileMessage(*csv.Failure(), FileRole::Output, FileStep::Write);
    m_failureSystemText = csv.Failure()->systemText;
    Terminate();
  };
  if (m_setup.files.output.End() == 0 && !csv.WriteHeader()) {
    writeFailed();
    return;
  }

  // Held while the run saves photos: its partial files there are known as a
  // living run's by any other run, whatever its data folder.
  LockedFile photoFolderLock;
  if (c.saveImages) {
    try {
      photoFolderLock =
          HoldPhotoFolder(PathFromUtf8(TrimCopy(c.imageDir)), m_setup.files.scratch.Token());
    } catch (const FileError& e) {
      m_failureMessage = FileMessage(e.Failure(), FileRole::PhotoFolder, FileStep::Create);
      m_failureSystemText = e.Failure().systemText;
      return;
    }
  }
  struct ReleaseOnExit {
    LockedFile& lock;
    ~ReleaseOnExit() { lock.RemoveAndClose(); }
  } releasePhotoFolder{photoFolderLock};
  HttpFetch http(m_setup.config, m_setup.pacer, &m_terminate);
  ScratchFile& scratch = m_setup.files.scratch;
  RunContext ctx(m_setup.config, c, http, scratch, m_setup.pacer, m_setup.tokens, m_setup.host,
                 m_terminate);
  ctx.log = &m_log;
  if (auto tokenFile = m_setup.tokens.PrepareRun(http, scratch, m_setup.pacer))
    ctx.Record(*tokenFile);
  ctx.ledger.inFile = std::move(m_setup.files.writtenIds);
  ctx.ledger.known = std::move(m_setup.knownIds);
  ctx.ledger.skipsKnown = !ctx.ledger.inFile.empty() || !ctx.ledger.known.empty();
  ItemHandler onItem = [this, &csv, &writeFailed](RunContext& run, const FoundItem& item) {
    if (ProcessItem(run, csv, item)) {
      ++m_summary.rows;
      run.ledger.written.insert(item.id);
      m_resultCode.store(RunResult::Rows);
    } else if (csv.Failure()) {
      writeFailed();
    }
    m_summary.replaced = csv.Replaced();
  };

  if (ctx.Terminated()) {
    // Refused at the token file, or cancelled meanwhile: nothing more is asked.
  } else if (c.sellerMode) {
    CollectSeller(ctx, onItem);
  } else if (c.categoryNodes.empty()) {
    ctx.progressMax = 1;
    ctx.host.ResetProgress(ctx.progressMax);
    ctx.host.StepProgress();
    std::string body = BuildSearchBody(ctx, -1);
    if (!ctx.Terminated()) SearchCategory(ctx, body, onItem);
  } else {
    ctx.progressMax = static_cast<int>(c.categoryNodes.size());
    ctx.host.ResetProgress(ctx.progressMax);
    for (const int position : c.categoryNodes) {
      ctx.host.StepProgress();
      if (position >= 0) {
        std::string body = BuildSearchBody(ctx, position);
        SearchCategory(ctx, body, onItem);
      }
      if (ctx.Terminated()) break;
    }
  }
  if (ctx.fileFailure && m_failureMessage.empty()) {
    // The scratch file could not take an answer, or a photo could not be
    // written: the user learns which file and why.
    m_failureMessage = FileMessage(*ctx.fileFailure, ctx.fileRole, ctx.fileStep);
    m_failureSystemText = ctx.fileFailure->systemText;
  }
  m_summary.requests = ctx.marketStats;
  m_summary.items = ctx.items;
  m_summary.alreadyWritten = ctx.ledger.alreadyWritten;
  m_summary.knownSkipped = ctx.ledger.knownSkipped;
  m_summary.halt = ctx.halt;
  m_summary.haltCause = ctx.haltCause;
}

std::string CollectionWorker::LayoutLine() const { return m_layoutLine; }

RunResult ResultOfRun(const RunSummary& s) {
  switch (s.halt) {
    case RunHalt::Refused:
      return RunResult::Refused;
    case RunHalt::Unreachable:
    case RunHalt::SearchFailed:
      return RunResult::Unreachable;
    case RunHalt::NotStored:
      return RunResult::OutputFailed;
    case RunHalt::None:
      break;
  }
  if (s.items.layoutMismatches > 0) return RunResult::LayoutChanged;
  if (s.items.skipped > 0) return RunResult::Partial;
  if (s.rows > 0 || s.alreadyWritten > 0 || s.knownSkipped > 0) return RunResult::Rows;
  return s.requests.AllFailed() ? RunResult::Unreachable : RunResult::Nothing;
}

}  // namespace brisvane

namespace brisvane {

std::string HaltCauseText(const FetchResult& r) {
  // The limit is ours: the client's words about it add nothing.
  if (r.outcome == FetchOutcome::TooLarge) return r.url + " の答えが大きさの上限を超えました";
  std::string text = r.outcome == FetchOutcome::NoAnswer
                         ? r.url + " から応答がありませんでした（" + std::string(CauseName(r.cause))
                         : r.url + " が要求に応じませんでした（HTTP " + std::to_string(r.status);
  if (!r.error.empty()) text += "、" + r.error;
  return text + "）";
}

std::string HaltMessage(RunHalt halt, const FetchResult& cause) {
  switch (halt) {
    case RunHalt::Refused:
      return std::string(messages::kAccessRefused) + "\r\n" + HaltCauseText(cause);
    case RunHalt::Unreachable:
      return std::string(messages::kSiteUnreachable) + "\r\n" + HaltCauseText(cause);
    case RunHalt::SearchFailed:
      return std::string(messages::kSearchFailed) + "\r\n" + HaltCauseText(cause);
    case RunHalt::None:
    case RunHalt::NotStored:
      break;
  }
  return {};
}

}  // namespace brisvane
