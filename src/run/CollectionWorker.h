#pragma once
// CollectionWorker: the worker that performs one collection run on its own thread.
// It works from an immutable snapshot of the conditions and reports only
// through RunHost; NotifyRunEnd is always its last call.
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "run/RunContext.h"
#include "run/RunFiles.h"
#include "export/CsvFormat.h"
#include "export/ItemRecord.h"
#include "export/RunLog.h"

namespace brisvane {

// How a run ended, as the host reads it at the end: the window maps it to its
// end report (WindowRules::EndRun), the command line to its exit code.
enum class RunResult : int {
  Nothing,        // no row written
  Rows,           // at least one row written
  Partial,        // the run went through, but items were skipped (no complete answer)
  Refused,        // the marketplace answered 401 or 403: the run stopped at once
  LayoutChanged,  // rows written, but answers were not laid out as expected
  OutputFailed,   // a CSV write failed: the run stopped, the file ends with a whole row
  Unreachable,    // every request failed, a search or three items in a row
                  // failed after their retries, or a search was answered
                  // with a 4xx or too large an answer; rows written stay
};

struct WorkerSetup {
  ServiceConfig config;
  SearchConditions conditions;
  RunFiles files;       // given up before NotifyRunEnd
  TokenSource& tokens;  // outlives the worker: tokens are kept for the program run
  RunHost& host;
  Pacer& pacer;
  CsvFormat format{};
  // Items the user has in other files: passed over as the continued file's are.
  std::unordered_set<std::string> knownIds{};
  // Keeps the rows written as text (WrittenRows), for a workbook at the end.
  bool keepRows = false;
};

// Counts of a finished run, for the command line's summary.
struct RunSummary {
  int rows = 0;
  std::size_t replaced = 0;  // characters written as '?' (code page 932)
  int alreadyWritten = 0;    // items of a continued file, not requested again
  int knownSkipped = 0;      // items of the known-items files, not requested
  // The items passed over as the user's already (the report's "known").
  int Known() const { return alreadyWritten + knownSkipped; }
  RequestStats requests;
  ItemStats items;
  RunHalt halt = RunHalt::None;
  FetchResult haltCause;  // the request that stopped the run (with a halt)
};

// The ResultCode of a run that could write its file.
RunResult ResultOfRun(const RunSummary& summary);

// The request that stopped a run, for the user: the status (or the cause
// when no answer came) and the address.
std::string HaltCauseText(const FetchResult& cause);
// What the window tells of a run the site stopped (refused, unreachable, a
// search it would not answer): the message, then the cause; empty otherwise.
std::string HaltMessage(RunHalt halt, const FetchResult& cause);

class CollectionWorker {
 public:
  explicit CollectionWorker(WorkerSetup setup);
  // Asks the run to stop and waits for the thread. Never call it from inside a
  // RunHost callback of this worker: the worker waits there for the host.
  ~CollectionWorker();
  CollectionWorker(const CollectionWorker&) = delete;
  CollectionWorker& operator=(const CollectionWorker&) = delete;

  void Start();
  void Terminate() { m_terminate.store(true); }
  bool Terminated() const { return m_terminate.load(); }
  bool WorkerRunning() const { return m_workerRunning.load(); }
  RunResult ResultCode() const { return m_resultCode.load(); }
  // Items skipped for want of a complete answer; final once the end call came.
  int SkippedItems() const { return m_skippedItems.load(); }
  // The end-of-run line about answers whose layout changed, or empty; final
  // once the end call came.
  std::string LayoutLine() const;
  // Waits for the thread to end (after NotifyRunEnd has returned).
  void Join();
  // Valid once Join() has returned.
  const RunSummary& Summary() const { return m_summary; }
  // With RunResult::OutputFailed: the message naming the file and the cause, and
  // the system's words. Valid from the worker's NotifyRunEnd on.
  const std::string& FailureMessage() const { return m_failureMessage; }
  const std::string& FailureSystemText() const { return m_failureSystemText; }
  // With RunResult::Refused or RunResult::Unreachable: HaltMessage of the run. Valid
  // from the worker's NotifyRunEnd on.
  const std::string& HaltText() const { return m_haltMessage; }
  // With WorkerSetup::keepRows: the rows this run wrote, as their text was
  // before encoding. Valid from the worker's NotifyRunEnd on.
  const std::vector<ItemRecord>& WrittenRows() const { return m_writtenRows; }
  // The items, photos and requests that failed, as they happened.
  const RunLog& Log() const { return m_log; }

 private:
  void Execute();
  void SayRunEndedBy(const std::string& cause) noexcept;
  void RunCollection();

  WorkerSetup m_setup;
  std::atomic<bool> m_terminate{false};
  std::atomic<bool> m_workerRunning{false};
  std::atomic<RunResult> m_resultCode{RunResult::Nothing};
  std::atomic<int> m_skippedItems{0};
  RunSummary m_summary;
  RunLog m_log;
  std::string m_failureMessage;
  std::string m_failureSystemText;
  std::string m_haltMessage;
  std::string m_layoutLine;               // written before the end call, read after it
  std::vector<ItemRecord> m_writtenRows;  // the same
  std::thread m_thread;
};

}  // namespace brisvane
