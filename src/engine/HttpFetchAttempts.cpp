// HttpFetch's attempts at one request: the outcome of each, the answer checks
// and the back-off between them.
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Unicommon.h"

namespace brisvane {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::chrono::seconds kLongestWait{120};

// The run's one-line JSON answers. The brand list is judged whole by the
// brand rebuild itself, which knows its shape.
bool IsJsonKind(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Item:
    case AnswerKind::Search:
    case AnswerKind::Profile:
    case AnswerKind::ItemList: return true;
    default: return false;
  }
}

bool IsCancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

}  // namespace

std::uint64_t MaxAnswerBytes(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::BrandList:
    case AnswerKind::CategoryPage:
    case AnswerKind::Photo: return 64 * kMiB;
    case AnswerKind::TokenFile: return 64 * 1024;
    default: return 16 * kMiB;
  }
}

bool FirstLineIsJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return nlohmann::json::accept(line);
}

std::chrono::milliseconds RetryWait(const FetchResult& result, int attempt,
                                    std::chrono::system_clock::time_point now) {
  std::chrono::seconds wait{2 << std::clamp(attempt - 1, 0, 2)};
  if (result.retryAfter) {
    if (auto asked = ParseRetryAfter(*result.retryAfter, now)) wait = *asked;
  }
  return std::min(wait, kLongestWait);
}

FetchResult HttpFetch::Perform(HttpRequest request, const HeaderMaker& extraHeader,
                               const std::filesystem::path& file, AnswerKind kind, HttpSession* session) {
  request.maxBodyBytes = MaxAnswerBytes(kind);
  request.cancel = m_cancel;
  const std::size_t fixedLines = request.headerLines.size();
  for (int attempt = 0;; ++attempt) {
    // A fresh extra line each time: a proof names its moment and is used once.
    request.headerLines.resize(fixedLines);
    if (extraHeader) {
      std::string line = extraHeader();
      if (!line.empty()) request.headerLines.push_back(std::move(line));
    }
    if (request.newFileOnly) {
      // What an earlier attempt left, or a link planted at the name (removing
      // a link never touches its target): the file is made anew.
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
    FetchResult result = FetchToFile(request, file, m_options, session);
    result.retries = attempt;
    if (result.outcome == FetchOutcome::Complete && IsJsonKind(kind) && !FirstLineIsJson(file)) {
      result.outcome = FetchOutcome::CutShort;
      result.error = "the answer is not one whole JSON value";
    }
    if (!IsRetried(result.outcome) || attempt == kMaxRetries) return result;
    if (IsCancelled(m_cancel)) {
      result.outcome = FetchOutcome::Cancelled;
      return result;
    }
    m_pacer.Pause(RetryWait(result, attempt + 1, std::chrono::system_clock::now()), m_cancel);
    if (IsCancelled(m_cancel)) {
      result.outcome = FetchOutcome::Cancelled;
      return result;
    }
  }
}

}  // namespace brisvane
