#pragma once
// The run's log beside its CSV file (<name>.log): the conditions, one line
// for each item, photo and request that failed, and the summary. The worker
// records the failures as they happen; the host writes the file once the run
// has ended, also after a cancel or an outage, when it is most useful.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"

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
  // r: the request behind the failure; note: added to its cause (may be empty).
  void Record(RunLogKind kind, std::string subject, const FetchResult& r,
              std::string_view note = {});
  std::vector<RunLogEvent> Events() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<RunLogEvent> m_events;
};

// <name>.log beside the CSV file: its extension replaced.
std::filesystem::path RunLogPathFor(const std::filesystem::path& csvPath);

// The log's text (UTF-8, lines ended by lineEnd): the conditions (label,
// value), a blank line, the events in order, a blank line when there were any,
// the summary line.
std::string RenderRunLog(const std::vector<std::pair<std::string, std::string>>& conditions,
                         const std::vector<RunLogEvent>& events, std::string_view summary,
                         std::string_view lineEnd);

// Writes RenderRunLog with a byte-order mark, in the platform's line ends
// (CR LF on Windows), replacing the file. Returns what went wrong, or an
// empty text once the file is written whole.
std::string WriteRunLog(const std::filesystem::path& path,
                        const std::vector<std::pair<std::string, std::string>>& conditions,
                        const std::vector<RunLogEvent>& events, std::string_view summary);

// Whether a file's first bytes are those of a log WriteRunLog wrote: the
// byte-order mark and a first condition line under one of firstLabels (the
// label a run's conditions begin with, for each kind of run).
bool IsRunLogHead(std::string_view head, const std::vector<std::string>& firstLabels);

// The end message's line naming the log, when something failed.
std::string RunLogLine(const std::filesystem::path& logPath);

}  // namespace brisvane
