// Following redirects, the same for every HTTP backend: where header lines
// may go is decided here, not by the system's HTTP stack.
#include "platform/HttpExchange.h"

namespace brisvane {
namespace {
constexpr int kMaxRedirects = 5;

// A kept connection that died before any answer came (the server closed it
// while it idled) is no failure of the request: it is sent once more on a
// new connection.
bool DiedWhileIdle(const FetchResult& result, bool reused) {
  return reused && !result.answered && result.outcome == FetchOutcome::NoAnswer &&
         result.cause == NoAnswerCause::Reset;
}
}  // namespace

FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options, HttpSession* session) {
  HttpRequest current = request;
  const auto origin = http::Origin(request.url);
  for (int hop = 0;; ++hop) {
    std::string location;
    bool reused = false;
    FetchResult result =
        http::PerformOnce(current, target, options, session, false, location, reused);
    if (DiedWhileIdle(result, reused)) {
      result = http::PerformOnce(current, target, options, session, true, location, reused);
    }
    if (location.empty() || hop == kMaxRedirects) return result;
    if (current.redirects == RedirectRule::SameOrigin &&
        (!origin || http::Origin(location) != origin)) {
      result.error = "redirect to another host not followed: " + location;
      return result;
    }
    // As browsers do: 301, 302 and 303 turn a POST into a GET without body.
    if (result.status != 307 && result.status != 308 && current.method == "POST") {
      current.method = "GET";
      current.body.clear();
    }
    current.url = location;
  }
}

}  // namespace brisvane
