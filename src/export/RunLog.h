#pragma once
// The run's log beside its CSV file (<name>.log): a block for each run of the
// file, with the run's start, its conditions, one line for each item, photo
// and request that failed, and the summary. The worker records the failures
// as they happen; the host writes the block once the run has ended, also
// after a cancel or an outage, when it is most useful. A continued file keeps
// the blocks of its earlier runs.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"

#include "platform/Outcome.h"

namespace brisvane {

enum class RunLogKind {
  SkippedItem,    // no complete answer after the retries: no row
  GoneItem,       // 404: the row holds the ID and item page only
  FailedPhoto,    // never became a file; the row was written
  FailedRequest,  // a search, seller page or token request
};

struct RunLogEvent {
  std::chrono::system_clock::time_point time;
  RunLogKind kind = RunLogKind::FailedRequest;
  std::string subject;  // the item's ID, or the address asked
  std::string outcome;  // how the request ended ("server error", "gone", ...)
  std::string cause;    // the status or the system's words, and what the run made of it
  int retries = 0;
};

// Taken from the worker's thread, read from the host's.
class RunLog {
 public:
  RunLog() : m_started(std::chrono::system_clock::now()) {}
  // When the run was set up.
  std::chrono::system_clock::time_point Started() const { return m_started; }

  // r: the request behind the failure; note: added to its cause (may be empty).
  void Record(RunLogKind kind, std::string subject, const FetchResult& r,
              std::string_view note = {});
  std::vector<RunLogEvent> Events() const;

 private:
  const std::chrono::system_clock::time_point m_started;
  mutable std::mutex m_mutex;
  std::vector<RunLogEvent> m_events;
};

// What one run adds to the log.
struct RunLogBlock {
  std::chrono::system_clock::time_point started;
  std::vector<std::pair<std::string, std::string>> conditions;  // label, value
  std::vector<RunLogEvent> events;
  std::string summary;
  bool cancelled = false;  // the block ends with 「中断しました。」
};

// The block of a run whose events log holds.
RunLogBlock RunLogBlockOf(const RunLog& log,
                          std::vector<std::pair<std::string, std::string>> conditions,
                          std::string summary, bool cancelled);

// The line a cancelled run ends with, in the log and in the summary.
inline constexpr std::string_view kCancelledLine = "中断しました。";

// <name>.log beside the CSV file: its extension replaced.
std::filesystem::path RunLogPathFor(const std::filesystem::path& csvPath);

// A block's text (UTF-8, lines ended by lineEnd): the line with the run's
// start (local time), the conditions (label, value), a blank line, the events
// in order, a blank line when there were any, the summary line, and
// 「中断しました。」 for a cancelled run.
std::string RenderRunLog(const RunLogBlock& block, std::string_view lineEnd);

// Writes the block in the platform's line ends (CR LF on Windows): after the
// blocks already in the file when append is set (a continued CSV file), else
// replacing the file. A new file starts with a byte-order mark. Returns what
// went wrong, or done once the block is written whole.
Outcome WriteRunLog(const std::filesystem::path& path, const RunLogBlock& block, bool append);

// The label of a block's first line, the time its run started.
inline constexpr std::string_view kRunLogStartLabel = "取得開始";

// Whether a file's first bytes are those of a log WriteRunLog wrote: the
// byte-order mark and the first line of a block, or (a log of an earlier
// version) a first condition line under one of firstLabels (the label a run's
// conditions begin with, for each kind of run).
bool IsRunLogHead(std::string_view head, const std::vector<std::string>& firstLabels);

// The end message's line naming the log, when something failed.
std::string RunLogLine(const std::filesystem::path& logPath);

}  // namespace brisvane
