#include "export/RunLog.h"

#include <ctime>
#include <fstream>

#include "export/CsvFormat.h"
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
  return "?";
}

// Local time, as the user's clock showed it: "2026-12-13 19:30:01".
std::string TimeText(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

// The status or the reason no status came, and the system's words.
std::string CauseText(const FetchResult& r) {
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
  if (!r.Succeeded() && !note.empty())
    event.cause += (event.cause.empty() ? "" : "; ") + std::string(note);
  event.retries = r.retries;
  const std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

std::vector<RunLogEvent> RunLog::Events() const {
  const std::lock_guard lock(m_mutex);
  return m_events;
}

std::filesystem::path RunLogPathFor(const std::filesystem::path& csvPath) {
  std::filesystem::path path = csvPath;
  return path.replace_extension(".log");
}

std::string RenderRunLog(const std::vector<std::pair<std::string, std::string>>& conditions,
                         const std::vector<RunLogEvent>& events, std::string_view summary,
                         std::string_view lineEnd) {
  std::string text;
  const auto line = [&text, lineEnd](std::string_view content) {
    text += content;
    text += lineEnd;
  };
  for (const auto& [label, value] : conditions) line(OneLine(label + ": " + value));
  line("");
  for (const RunLogEvent& e : events) {
    line(TimeText(e.time) + "\t" + std::string(KindText(e.kind)) + "\t" + OneLine(e.subject) +
         "\t" + OneLine(e.outcome) + "\t" + OneLine(e.cause) + "\t再試行 " +
         std::to_string(e.retries) + "回");
  }
  if (!events.empty()) line("");
  line(OneLine(std::string(summary)));
  return text;
}

std::string WriteRunLog(const std::filesystem::path& path,
                        const std::vector<std::pair<std::string, std::string>>& conditions,
                        const std::vector<RunLogEvent>& events, std::string_view summary) {
  const std::string text =
      std::string(kUtf8ByteOrderMark) + RenderRunLog(conditions, events, summary, kLineEnd);
  if (WriteWholeFile(path, text)) return "ファイルに書き込めません";
  return {};
}

bool IsRunLogHead(std::string_view head, const std::vector<std::string>& firstLabels) {
  if (!head.starts_with(kUtf8ByteOrderMark)) return false;
  head.remove_prefix(kUtf8ByteOrderMark.size());
  for (const std::string& label : firstLabels) {
    if (head.starts_with(label + ": ")) return true;
  }
  return false;
}

std::string RunLogLine(const std::filesystem::path& logPath) {
  return "取得・保存できなかったものの記録: " + PathToUtf8(logPath);
}

}  // namespace brisvane
