// HttpFetch's attempts at one request: the outcome of each, the answer checks
// and the back-off between them.
#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "net/HttpFetch.h"
#include "text/JsonText.h"

namespace brisvane {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::chrono::seconds kLongestWait{120};
// A request that got no answer is not started again once it has taken this
// long with its waits: a site that does not answer at all would otherwise
// hold one item for over two minutes (four stalled attempts).
constexpr std::chrono::seconds kNoAnswerBudget{60};

bool ServerAnswered(FetchOutcome outcome) {
  return outcome != FetchOutcome::NoAnswer && outcome != FetchOutcome::CutShort;
}

// The run's JSON answers. The brand list is judged whole by the
// brand rebuild itself, which knows its shape.
bool IsJsonKind(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Item:
    case AnswerKind::ShopProduct:
    case AnswerKind::Search:
    case AnswerKind::Profile:
    case AnswerKind::ItemList:
      return true;
    default:
      return false;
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
    case AnswerKind::DataSet:
    case AnswerKind::Photo:
      return 64 * kMiB;
    case AnswerKind::TokenFile:
      return 64 * 1024;
    default:
      return 16 * kMiB;
  }
}

nlohmann::json ParseAnswerJson(std::string_view text) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  // A lone surrogate or a stray byte spoils one value, not the answer.
  if (document.is_discarded())
    document = nlohmann::json::parse(MendUndecodableText(text), nullptr, false);
  return document;
}

bool AnswerIsJson(const std::filesystem::path& file, nlohmann::json* document) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  nlohmann::json parsed = ParseAnswerJson(text);
  if (parsed.is_discarded()) return false;
  if (document) *document = std::move(parsed);
  return true;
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
                               const std::filesystem::path& file, AnswerKind kind,
                               HttpSession* session, nlohmann::json* document) {
  request.maxBodyBytes = MaxAnswerBytes(kind);
  request.cancel = m_cancel;
  const std::size_t fixedLines = request.headerLines.size();
  const auto started = std::chrono::steady_clock::now();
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
    if (result.outcome == FetchOutcome::Complete && IsJsonKind(kind) &&
        !AnswerIsJson(file, document)) {
      result.outcome = FetchOutcome::CutShort;
      result.error = "答えが一つの完全なJSONではありません";
    }
    if (!IsRetried(result.outcome) || attempt == kMaxRetries || !m_retriesAllowed) return result;
    if (IsCancelled(m_cancel)) {
      result.outcome = FetchOutcome::Cancelled;
      return result;
    }
    const auto wait = RetryWait(result, attempt + 1, std::chrono::system_clock::now());
    if (!ServerAnswered(result.outcome) &&
        std::chrono::steady_clock::now() - started + wait > kNoAnswerBudget) {
      return result;
    }
    m_pacer.Pause(wait, m_cancel);
    if (IsCancelled(m_cancel)) {
      result.outcome = FetchOutcome::Cancelled;
      return result;
    }
  }
}

}  // namespace brisvane
