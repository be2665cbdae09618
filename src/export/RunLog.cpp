/*
 * Collects the run's failure events and writes them as one block of a log file. Record builds each
 * event outside the lock and appends it under the mutex, while Events copies the list under that
 * mutex, so the host can take a snapshot while the worker still records. RunLogBlockOf takes that
 * snapshot. RenderRunLog turns a block into tab-separated lines, and WriteRunLog puts any earlier
 * blocks in front and replaces the file whole. IsRunLogHead recognises such files by their first
 * bytes.
 */
#include "export/RunLog.h"

#include <fstream>
#include <iterator>

#include "export/CsvFormat.h"
#include "export/LocalTime.h"
#include "platform/WholeFile.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

std::string_view KindText(RunLogKind kind) {
  switch (kind) {
    case RunLogKind::SkippedItem:
      return "取得できなかった商品";
    case RunLogKind::GoneItem:
      return "削除済みの商品";
    case RunLogKind::FailedPhoto:
      return "保存できなかった画像";
    case RunLogKind::FailedRequest:
      return "失敗したリクエスト";
  }
  // A value outside the four named kinds falls through the switch and is shown as "?".
  return "?";
}

// The status or the reason no status came, and the system's words.
std::string CauseText(const FetchResult& r) {
  // Examples: status 503 with no error text gives "HTTP 503"; status 0 with NoAnswer gives the
  // cause's name, then the system's words in parentheses when there are any; any other status-0
  // outcome gives only "(words)" or an empty text.
  std::string cause;
  if (r.status != 0)
    cause = "HTTP " + std::to_string(r.status);
  else if (r.outcome == FetchOutcome::NoAnswer)
    cause = std::string(CauseName(r.cause));
  if (!r.error.empty()) cause += (cause.empty() ? "" : " ") + ("(" + r.error + ")");
  return cause;
}

// Tabs and line ends in a value would break the log's fields and lines.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

void RunLog::Record(RunLogKind kind, std::string subject, const FetchResult& r,
                    std::string_view note) {
  RunLogEvent event;
  event.time = std::chrono::system_clock::now();
  event.kind = kind;
  event.subject = std::move(subject);
  // An answer that arrived whole but could not be used: the note says why.
  event.outcome =
      r.Succeeded() && !note.empty() ? std::string(note) : std::string(OutcomeName(r.outcome));
  event.cause = CauseText(r);
  // For a failed request the note joins the cause after "; ", so a 503 reads "HTTP 503; " plus the
  // note; for a succeeded request the note has already replaced the outcome name.
  if (!r.Succeeded() && !note.empty())
    event.cause += (event.cause.empty() ? "" : "; ") + std::string(note);
  event.retries = r.retries;
  // The event is built before locking, so the mutex covers only the append.
  const std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

std::vector<RunLogEvent> RunLog::Events() const {
  const std::lock_guard lock(m_mutex);
  // A copy is returned so the host can render it while the worker keeps recording.
  return m_events;
}

std::filesystem::path RunLogPathFor(const std::filesystem::path& csvPath) {
  std::filesystem::path path = csvPath;
  // "out/list.csv" becomes "out/list.log"; a name without an extension gains ".log".
  return path.replace_extension(".log");
}

RunLogBlock RunLogBlockOf(const RunLog& log,
                          std::vector<std::pair<std::string, std::string>> conditions,
                          std::string summary, bool cancelled) {
  // Events are copied at this moment; failures recorded afterwards are not in the block.
  return {log.Started(), std::move(conditions), log.Events(), std::move(summary), cancelled};
}

std::string RenderRunLog(const RunLogBlock& block, std::string_view lineEnd) {
  std::string text;
  const auto line = [&text, lineEnd](std::string_view content) {
    text += content;
    text += lineEnd;
  };
  line(std::string(kRunLogStartLabel) + ": " + LocalTimeText(block.started));
  // Label and value pass through OneLine together, so a tab or line break in either cannot start a
  // new line.
  for (const auto& [label, value] : block.conditions) line(OneLine(label + ": " + value));
  line("");
  const std::vector<RunLogEvent>& events = block.events;
  for (const RunLogEvent& e : events) {
    // Each event is one line of six tab-separated fields: time, kind, subject, outcome, cause and
    // the retry count.
    line(LocalTimeText(e.time) + "\t" + std::string(KindText(e.kind)) + "\t" + OneLine(e.subject) +
         "\t" + OneLine(e.outcome) + "\t" + OneLine(e.cause) + "\t再試行 " +
         std::to_string(e.retries) + "回");
  }
  if (!events.empty()) line("");
  line(OneLine(block.summary));
  // A summary that says it already is not repeated.
  if (block.cancelled && !block.summary.ends_with(kCancelledLine)) line(kCancelledLine);
  return text;
}

Outcome WriteRunLog(const std::filesystem::path& path, const RunLogBlock& block, bool append) {
  std::string text;
  std::error_code ec;
  // Appending needs an existing, non-empty file; a missing file sets ec, so a first run writes a
  // new file starting with the byte-order mark, while appended text keeps the mark already at the
  // file's head.
  if (append && std::filesystem::file_size(path, ec) > 0 && !ec) {
    // The earlier blocks stay; the file is still replaced only once whole.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Failure{"ファイルを読めません"};
    text += kLineEnd;  // the blocks of one file are told apart by a blank line
  } else {
    text = kUtf8ByteOrderMark;
  }
  text += RenderRunLog(block, kLineEnd);
  // A true result from WriteWholeFile is treated as a failed write.
  if (WriteWholeFile(path, text)) return Failure{"ファイルに書き込めません"};
  return {};
}

bool IsRunLogHead(std::string_view head, const std::vector<std::string>& firstLabels) {
  // Without the byte-order mark a file is never taken for a log, whatever its first line.
  if (!head.starts_with(kUtf8ByteOrderMark)) return false;
  head.remove_prefix(kUtf8ByteOrderMark.size());
  if (head.starts_with(std::string(kRunLogStartLabel) + ": ")) return true;
  for (const std::string& label : firstLabels) {
    if (head.starts_with(label + ": ")) return true;
  }
  return false;
}

std::string RunLogLine(const std::filesystem::path& logPath) {
  return "取得・保存できなかったものの記録: " + PathToUtf8(logPath);
}

}  // namespace brisvane
