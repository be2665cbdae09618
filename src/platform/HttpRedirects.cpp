// Following redirects, the same for every HTTP backend: where header lines
// may go is decided here, not by the system's HTTP stack.
#include "platform/HttpExchange.h"

namespace brisvane {
namespace {
constexpr int kMaxRedirects = 5;
}

FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options) {
  HttpRequest current = request;
  const auto origin = http::Origin(request.url);
  for (int hop = 0;; ++hop) {
    std::string location;
    FetchResult result = http::PerformOnce(current, target, options, location);
    if (location.empty() || hop == kMaxRedirects) return result;
    if (current.redirects == RedirectRule::SameOrigin && (!origin || http::Origin(location) != origin)) {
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
