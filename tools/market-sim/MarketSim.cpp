/*
 * Simulates the marketplace API as an HTTP/1.x server on loopback, optionally over TLS.
 * LoopbackServer runs Serve on a thread per connection, and Serve loops ServeOne. ServeOne reads a
 * head and body, records the request, marks it open, waits out any hold and takes a fault. It then
 * Dispatches to a check and a route, reshapes the answer by the fault and writes it. Tests change
 * routes, checks, faults, holds and search settings while it runs; these and the request and span
 * logs sit under Impl::mutex. Stop sets stopping and wakes held requests before the server joins
 * the threads.
 */
#include "MarketSim.h"

#include <pthread.h>
#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "AnswerShaping.h"
#include "LoopbackServer.h"
#include "SimCatalog.h"
#include "SimSocket.h"

namespace brisvane::sim {
namespace {

using detail::Channel;
using detail::Clock;
using detail::UniqueFd;

// A head still without its blank line past this size drops the connection without an answer.
constexpr std::size_t kMaxHead = std::size_t{64} * 1024;
// A Content-Length above this gets 413 and a close.
constexpr std::size_t kMaxBody = std::size_t{16} * 1024 * 1024;
// Deadline for the handshake and each read. During the head it restarts after every chunk read,
// while the body and the answer share the deadline left by the last head read.
constexpr auto kIdleTimeout = std::chrono::seconds(20);
// The time Finish is given to close a connection after its last answer.
constexpr auto kLingerTimeout = std::chrono::seconds(2);

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // ASCII only: adding 32 turns 'A'..'Z' into 'a'..'z'; other bytes compare as they are.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both hex digits must be present and valid: "%2F" becomes '/' (2*16+15 = 47), while "%4" or
    // "%zz" are copied as they stand.
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else if (s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Parses the head (request line and header lines, up to the blank line).
std::optional<SimRequest> ParseHead(std::string_view head) {
  SimRequest r;
  r.rawHead = std::string(head);
  std::size_t eol = head.find('\n');
  if (eol == std::string_view::npos) return std::nullopt;
  // The request line is split at its first and last space, so "GET /a?b=1 HTTP/1.1" gives method
  // GET, target /a?b=1, path /a and query b=1.
  std::string_view line = TrimBlanks(head.substr(0, eol));
  std::size_t sp1 = line.find(' ');
  std::size_t sp2 = line.rfind(' ');
  // Fewer than two spaces means there is no version field, and the head is refused.
  if (sp1 == std::string_view::npos || sp2 == sp1) return std::nullopt;
  r.method = std::string(line.substr(0, sp1));
  r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  r.version = std::string(line.substr(sp2 + 1));
  // Only these two versions are accepted; anything else becomes a 400 in ServeOne.
  if (r.version != "HTTP/1.0" && r.version != "HTTP/1.1") return std::nullopt;
  std::size_t q = r.target.find('?');
  r.path = r.target.substr(0, q);
  if (q != std::string::npos) r.query = r.target.substr(q + 1);

  std::size_t pos = eol + 1;
  while (pos < head.size()) {
    std::size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view h = head.substr(pos, end - pos);
    pos = end + 1;
    // Lines may end in LF or CRLF; the first empty line ends the headers.
    if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
    if (h.empty()) break;
    std::size_t colon = h.find(':');
    // One header line without a colon refuses the whole head.
    if (colon == std::string_view::npos) return std::nullopt;
    // Names keep the case they were sent in, and repeated headers are all kept in order.
    r.headers.emplace_back(std::string(h.substr(0, colon)),
                           std::string(TrimBlanks(h.substr(colon + 1))));
  }
  return r;
}

const char* StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      // Codes not listed still get a reason phrase, the word Status.
      return "Status";
  }
}

// contentLength nothing: the body ends when the connection closes.
std::string ResponseHead(const SimResponse& r, std::optional<std::size_t> contentLength,
                         bool keepAlive = false) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + StatusText(r.status) + "\r\n";
  // Content-Type is left out when empty, and the Connection line always comes last, followed by
  // the blank line.
  if (!r.contentType.empty()) head += "Content-Type: " + r.contentType + "\r\n";
  // Without Content-Length the client reads the body until the connection closes.
  if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
  for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

std::string ErrorJson(std::string_view code, std::string_view message) {
  // ordered_json keeps keys in insertion order, so the body reads result, then errors with one
  // code and message, then an empty meta.
  nlohmann::ordered_json j;
  j["result"] = "error";
  j["errors"] = nlohmann::ordered_json::array({{{"code", code}, {"message", message}}});
  j["meta"] = nlohmann::ordered_json::object();
  return WireJson(j) + "\n";
}

struct Route {
  std::string method;
  std::string path;
  // True means the route matches any path that begins with path.
  bool prefix = false;
  RouteKind kind = RouteKind::Plain;
  RouteHandler handler;
};

struct ActiveFault {
  Fault fault;
  int left = 0;  // requests still to affect; 0 with fault.times 0: unlimited
};

}  // namespace

// Names match without regard to ASCII case; with repeated headers the first value wins.
std::optional<std::string> SimRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (EqualNoCase(n, name)) return v;
  }
  return std::nullopt;
}

std::optional<std::string> SimRequest::QueryParam(std::string_view name) const {
  std::string_view q = query;
  // Pairs are split at '&' and at the first '='; name and value are both percent-decoded. With
  // query "id=m%201&x", "id" gives "m 1" and "x" gives an empty string, while a name not present
  // gives nothing.
  while (!q.empty()) {
    std::size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    std::size_t eq = pair.find('=');
    if (PercentDecode(pair.substr(0, eq)) == name) {
      return eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
    }
  }
  return std::nullopt;
}

SimResponse ErrorAnswer(int status, std::string_view code, std::string_view message) {
  SimResponse r;
  r.status = status;
  // A 403 without a code gets an HTML block page instead of the JSON error.
  if (status == 403 && code.empty()) {
    // A blocked client meets the CDN, not the API.
    r.contentType = "text/html";
    r.body =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\n<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=iso-8859-1\">\n<TITLE>ERROR: The request could not be "
        "satisfied</TITLE>\n</HEAD><BODY>\n<H1>403 ERROR</H1>\n<H2>The request could not be "
        "satisfied.</H2>\n<HR noshade size=\"1px\">\nRequest blocked.\nWe can't connect to the "
        "server for this app or website at this time.\n<BR clear=\"all\">\n<HR noshade "
        "size=\"1px\">\n<PRE>\nGenerated by cloudfront (CloudFront)\n</PRE>\n<ADDRESS>\n"
        "</ADDRESS>\n</BODY></HTML>";
    return r;
  }
  // An empty code takes a default pair by status; 400 maps to the unsupported-version error, which
  // Dispatch uses for a missing X-Platform. Statuses without a case get the internal error from
  // 500 up, else the invalid-argument one.
  if (code.empty()) {
    switch (status) {
      case 400:
        code = "UnsupportedVersionException";
        message = "unsupported version";
        break;
      case 401:
        code = "UnauthorizedException";
        message = "unauthorized";
        break;
      case 404:
        code = "RecordNotFoundException";
        message = "record not found";
        break;
      case 429:
        code = "TooManyRequestsException";
        message = "too many requests";
        break;
      default:
        code = status >= 500 ? "InternalServerError" : "InvalidArgumentException";
        message = status >= 500 ? "internal server error" : "invalid request";
    }
  }
  // A code the caller gave keeps the caller's message, even an empty one.
  r.body = ErrorJson(code, message);
  return r;
}

struct MarketSim::Impl {
  MarketSimOptions options;
  std::shared_ptr<const Catalog> catalog;
  detail::SslCtxPtr tls;
  detail::LoopbackServer server;

  mutable std::mutex mutex;  // guards everything below
  std::vector<SimRequest> requests;
  std::vector<Route> routes;  // searched from the back
  std::map<std::string, RequestCheck> checks;
  std::map<std::string, ActiveFault> faults;
  std::optional<ActiveFault> outage;  // left: requests still answered
  SearchLayout layout = SearchLayout::MetaFirst;
  SearchTweaks tweaks;
  // Spans are never removed, not even by ClearRequests, so PeakOpenRequests covers every request
  // since construction.
  struct OpenSpan {
    std::string path;
    Clock::time_point start;
    std::optional<Clock::time_point> end;
  };
  std::vector<OpenSpan> spans;  // one per request read in full
  // Set by HoldUntilOpen. Requests under pathPrefix wait until count of them are open at once, or
  // until limit has passed since the first held one arrived. Once the count is met, reached stays
  // true, so later requests go straight through.
  struct Hold {
    std::string pathPrefix;
    int count = 0;
    std::chrono::milliseconds limit{0};
    std::optional<Clock::time_point> giveUpAt;  // set by the first held request
    bool reached = false;
  };
  std::optional<Hold> hold;
  bool stopping = false;
  std::condition_variable opened;  // a request opened, or the server stops

  // Counts spans under pathPrefix that have no end yet; callers hold mutex.
  int OpenNow(std::string_view pathPrefix) const {
    return static_cast<int>(std::count_if(spans.begin(), spans.end(), [&](const OpenSpan& span) {
      return !span.end && span.path.starts_with(pathPrefix);
    }));
  }

  // Kept outside mutex and counted after each successful TLS handshake.
  std::atomic<int> tlsHandshakes{0};
  std::unique_ptr<detail::RateLimitPlan> rateLimits;

  std::string BaseUrl() const {
    // The scheme follows whether Start made a TLS context.
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(server.Port());
  }
  std::string LinkBase(const SimRequest& r) const {
    return detail::LinkBase(options, r, BaseUrl());
  }

  // Marks a request open from when it was read in full until its answer has
  // been handed over (or the connection ended).
  class OpenRequest {
   public:
    // Keeps an index, not a pointer, because later push_backs may move the vector; the notify lets
    // held requests count this one.
    OpenRequest(Impl& s, std::string path) : m_s(s) {
      std::lock_guard lock(s.mutex);
      m_index = s.spans.size();
      s.spans.push_back({std::move(path), Clock::now(), std::nullopt});
      s.opened.notify_all();
    }
    ~OpenRequest() { End(); }
    OpenRequest(const OpenRequest&) = delete;
    OpenRequest& operator=(const OpenRequest&) = delete;
    // Calling it again changes nothing: only the first call sets the end, so the destructor after
    // ServeOne's explicit End leaves the time as it was.
    void End() {
      std::lock_guard lock(m_s.mutex);
      if (!m_s.spans[m_index].end) m_s.spans[m_index].end = Clock::now();
    }

   private:
    Impl& m_s;
    std::size_t m_index = 0;
  };

  void AddBuiltInRoutes();
  void Serve(UniqueFd fd);
  // Reads and answers one request; true when the connection stays open for
  // the next one.
  bool ServeOne(Channel& channel, std::string& data, bool kept);
  SimResponse Dispatch(const SimRequest& request);
  std::optional<Fault> TakeFault(const SimRequest& request);
  // Waits while HoldUntilOpen holds this request; false when the server stops.
  bool WaitForHold(const SimRequest& request);
};

void MarketSim::Impl::AddBuiltInRoutes() {
  // Built-in API routes match exactly; added first, they lose to any route added later for the
  // same method and path.
  auto api = [this](std::string method, std::string path, RouteHandler h) {
    routes.push_back({std::move(method), std::move(path), false, RouteKind::Api, std::move(h)});
  };
  api("POST", "/v2/entities:search", [this](const SimRequest& r) {
    SearchLayout l;
    SearchTweaks t;
    {
      std::lock_guard lock(mutex);
      l = layout;
      t = tweaks;
    }
    // Parsing does not throw; bad or non-object JSON gets a 400.
    nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      return ErrorAnswer(400, "InvalidArgumentException", "invalid request body");
    }
    SimResponse out;
    out.body = catalog->Search(body, l, t, LinkBase(r));
    return out;
  });
  api("GET", "/items/get", [this](const SimRequest& r) {
    std::string id = r.QueryParam("id").value_or("");
    // The rate limit is asked before the lookup, so IDs missing from the catalog also count toward
    // every n-th.
    if (rateLimits->Limits(id)) return ErrorAnswer(429);
    // Shop products are not served here; their IDs get a 400.
    if (const CatalogItem* item = catalog->Find(id); item && item->shopProduct) {
      return ErrorAnswer(400, "InvalidArgument", "invalid item id");
    }
    if (auto text = catalog->ItemDetail(id, LinkBase(r))) {
      SimResponse out;
      // A photosPerItem above 0 rewrites the photo list to that many entries.
      out.body = options.photosPerItem > 0
                     ? detail::WithPhotoCount(*text, options.photosPerItem, LinkBase(r))
                     : std::move(*text);
      return out;
    }
    return ErrorAnswer(404, "RecordNotFoundException", "item not found");
  });
  routes.push_back({"GET", "/v1/marketplaces/shops/products/", true, RouteKind::Api,
                    [this](const SimRequest& r) {
                      // The ID is whatever follows the prefix, slashes included.
                      const std::string id = r.path.substr(
                          std::string_view("/v1/marketplaces/shops/products/").size());
                      if (rateLimits->Limits(id)) return ErrorAnswer(429);
                      const bool jpeg = r.QueryParam("imageType").value_or("") == "JPEG";
                      if (auto text = catalog->ShopProductDetail(id, LinkBase(r), jpeg)) {
                        SimResponse out;
                        out.body = std::move(*text);
                        return out;
                      }
                      SimResponse missing;
                      missing.status = 404;
                      // Missing products get this body shape, not ErrorAnswer's.
                      missing.body = R"({"code":5,"message":"product not found","details":[]})"
                                     "\n";
                      return missing;
                    }});
  api("GET", "/users/get_profile", [this](const SimRequest& r) {
    std::string id = r.QueryParam("user_id").value_or("");
    if (auto text = catalog->SellerProfile(id, LinkBase(r))) {
      SimResponse out;
      out.body = std::move(*text);
      return out;
    }
    return ErrorAnswer(404, "RecordNotFoundException", "user not found");
  });
  api("GET", "/items/get_items", [this](const SimRequest& r) {
    std::string id = r.QueryParam("seller_id").value_or("");
    long limit = 30;
    // A limit that is not a number parses as 0, and any value outside 1..150 falls back to 30, so
    // limit=200 gives 30.
    if (auto l = r.QueryParam("limit")) limit = std::strtol(l->c_str(), nullptr, 10);
    if (limit <= 0 || limit > 150) limit = 30;
    std::optional<long long> maxPagerId;
    // Left empty when absent; a non-numeric value parses as 0.
    if (auto m = r.QueryParam("max_pager_id")) maxPagerId = std::strtoll(m->c_str(), nullptr, 10);
    if (auto text =
            catalog->SellerItems(id, static_cast<std::size_t>(limit), maxPagerId, LinkBase(r))) {
      SimResponse out;
      out.body = std::move(*text);
      return out;
    }
    return ErrorAnswer(404, "RecordNotFoundException", "user not found");
  });
  // A Plain route, so it needs no X-Platform header.
  routes.push_back({"GET", "/zzbvkey.txt", false, RouteKind::Plain, [this](const SimRequest&) {
                      if (auto text = catalog->TokenFile()) {
                        SimResponse out;
                        out.contentType = "text/plain";
                        out.body = std::move(*text);
                        return out;
                      }
                      SimResponse missing;
                      missing.status = 404;
                      missing.contentType = "text/html";
                      missing.body = "<html><body><h1>404 Not Found</h1></body></html>\n";
                      return missing;
                    }});
}

std::optional<Fault> MarketSim::Impl::TakeFault(const SimRequest& request) {
  std::lock_guard lock(mutex);
  // An outage lets its first left requests through, counting each one down, then answers every
  // later one with its fault. SetOutage(2, f) passes two requests and faults the third and all
  // after it. While the outage still passes requests, path faults apply as usual.
  if (outage) {
    if (outage->left <= 0) return outage->fault;
    --outage->left;
  }
  // A fault set on the full target, query included, wins over one set on the bare path.
  auto it = faults.find(request.target);
  if (it == faults.end()) it = faults.find(request.path);
  if (it == faults.end()) return std::nullopt;
  Fault f = it->second.fault;
  // A times above 0 removes the fault after that many uses; a times of 0 keeps it.
  if (f.times > 0 && --it->second.left <= 0) faults.erase(it);
  return f;
}

SimResponse MarketSim::Impl::Dispatch(const SimRequest& request) {
  RequestCheck check;
  std::optional<Route> route;
  bool pathKnown = false;
  {
    // Check and route are copied under the lock, so they run without it and a route added
    // meanwhile cannot disturb them.
    std::lock_guard lock(mutex);
    if (auto it = checks.find(request.path); it != checks.end()) check = it->second;
    // Searches from the back, so the latest route for a path wins; pathKnown records a path match
    // under another method, for the 405 below.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      bool match = it->prefix ? request.path.compare(0, it->path.size(), it->path) == 0
                              : request.path == it->path;
      if (!match) continue;
      pathKnown = true;
      if (it->method == request.method) {
        route = *it;
        break;
      }
    }
  }
  // The check runs before routing, so a checked path can answer 401 even where no route exists.
  if (check) {
    if (auto answer = check(request)) return *answer;
  }
  if (!route) {
    // Photos live under any path that has a "/photos/" folder.
    std::size_t at = request.path.rfind("/photos/");
    if (request.method == "GET" && catalog && at != std::string::npos) {
      SimResponse out;
      out.contentType = "image/jpeg";
      std::string name = request.path.substr(at + 8);
      out.body =
          options.photoBytes > 0 ? GeneratedPhoto(name, options.photoBytes) : catalog->Photo(name);
      return out;
    }
    if (pathKnown) return ErrorAnswer(405, "MethodNotAllowed", "method not allowed");
    SimResponse missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html><body><h1>404 Not Found</h1></body></html>\n";
    return missing;
  }
  if (route->kind == RouteKind::Api) {
    // API routes need X-Platform to be exactly "web"; anything else gets the default 400.
    auto platform = request.Header("X-Platform");
    if (!platform || *platform != "web") return ErrorAnswer(400);
  }
  try {
    // A handler's exception becomes a 500 carrying its message.
    return route->handler(request);
  } catch (const std::exception& e) {
    return ErrorAnswer(500, "InternalServerError", e.what());
  }
}

void MarketSim::Impl::Serve(UniqueFd fd) {
  // Writing to a peer that went away must not kill the process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  // Passing the server's stop fd lets the channel's waits end when Stop raises it.
  Channel channel(std::move(fd), tls.get(), server.StopFd());
  if (!channel.Handshake(Clock::now() + kIdleTimeout)) return;
  // Counted only with TLS, and only once the handshake has succeeded.
  if (tls) ++tlsHandshakes;
  std::string data;
  // The first request is read as new, and every later one as on a kept connection.
  for (bool kept = false; ServeOne(channel, data, kept); kept = true) {
  }
}

bool MarketSim::Impl::ServeOne(Channel& channel, std::string& data, bool kept) {
  // A kept connection waits for its next request as long as the server lets
  // it idle.
  const bool waiting = kept && data.empty();
  auto deadline =
      Clock::now() + (waiting && options.keepAliveIdle.count() > 0
                          ? std::chrono::duration_cast<Clock::duration>(options.keepAliveIdle)
                          : std::chrono::duration_cast<Clock::duration>(kIdleTimeout));
  std::size_t headEnd = std::string::npos;
  std::size_t bodyStart = 0;
  char buffer[16384];
  while (headEnd == std::string::npos) {
    long n = channel.Read(buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    deadline = Clock::now() + kIdleTimeout;
    data.append(buffer, static_cast<std::size_t>(n));
    // CRLF CRLF is looked for first, then a bare LF LF; headEnd points just past the match.
    if (std::size_t p = data.find("\r\n\r\n"); p != std::string::npos) {
      headEnd = p + 4;
    } else if (std::size_t q = data.find("\n\n"); q != std::string::npos) {
      headEnd = q + 2;
    } else if (data.size() > kMaxHead) {
      return false;
    }
  }
  bodyStart = headEnd;
  std::optional<SimRequest> parsed = ParseHead(std::string_view(data).substr(0, headEnd));
  if (!parsed) {
    SimResponse bad = ErrorAnswer(400, "BadRequest", "malformed request");
    channel.Write(ResponseHead(bad, bad.body.size()) + bad.body, deadline);
    channel.Finish(Clock::now() + kLingerTimeout);
    return false;
  }
  SimRequest request = std::move(*parsed);
  std::size_t length = 0;
  if (auto cl = request.Header("Content-Length")) length = std::strtoull(cl->c_str(), nullptr, 10);
  bool chunked = request.Header("Transfer-Encoding").has_value();
  // Any Transfer-Encoding is refused with 411, since only Content-Length bodies are read; a
  // non-numeric Content-Length counts as 0.
  if (length > kMaxBody || chunked) {
    SimResponse bad = ErrorAnswer(chunked ? 411 : 413, "BadRequest", "unsupported body");
    channel.Write(ResponseHead(bad, bad.body.size()) + bad.body, deadline);
    channel.Finish(Clock::now() + kLingerTimeout);
    return false;
  }
  // Reads until the whole body is buffered; bytes past it stay in data for the next request.
  while (data.size() - bodyStart < length) {
    long n = channel.Read(buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  request.body = data.substr(bodyStart, length);
  data.erase(0, bodyStart + length);  // what follows belongs to the next request
  {
    // Recorded before any answer, so a client that got its answer finds its
    // request in the list.
    std::lock_guard lock(mutex);
    requests.push_back(request);
  }
  // The span opens after the body has been read, and every return below ends it through the
  // destructor.
  OpenRequest open(*this, request.path);
  // Stop during a hold ends the connection without an answer.
  if (!WaitForHold(request)) return false;

  std::optional<Fault> fault = TakeFault(request);
  // A false from Sleep closes the connection without an answer.
  if (fault && fault->delay.count() > 0 && !channel.Sleep(fault->delay)) return false;
  if (fault && fault->closeWithoutAnswer) return false;

  // Dispatch runs even when the fault replaces the status, so handler effects such as rate-limit
  // counting still happen; the status fault then swaps in the default error body.
  SimResponse response = Dispatch(request);
  if (fault && fault->status != 0) response = ErrorAnswer(fault->status);
  if (fault && !fault->redirectTo.empty()) {
    // A redirect replaces the whole answer, including any status fault.
    response = SimResponse{302, "text/html", "<html><body>moved</body></html>\n", {}};
    response.headers.emplace_back("Location", fault->redirectTo);
  }
  if (fault && fault->retryAfter) response.headers.emplace_back("Retry-After", *fault->retryAfter);
  if (fault && fault->emptyBody) response.body.clear();
  if (fault && fault->zeroByteAt) {
    // The NUL goes in at zeroByteAt, or at the end when that is past it: body "abc" with 1 gives
    // a, NUL, b, c, and Content-Length counts all four bytes.
    response.body.insert(std::min(*fault->zeroByteAt, response.body.size()), 1, '\0');
  }
  // Taken before truncation: a 100-byte body with truncateAt 40 announces 100 and sends 40, and
  // cut below makes it say close.
  std::size_t announced = response.body.size();
  std::string_view body = response.body;
  if (fault && fault->truncateAt && *fault->truncateAt < body.size()) {
    body = body.substr(0, *fault->truncateAt);
  }
  // HTTP/1.0, "Connection: close" and a body that ends only with the
  // connection end it; so does a server that closes after every answer
  // though it announced otherwise.
  const std::optional<std::string> connection = request.Header("Connection");
  const bool clientKeeps = request.version == "HTTP/1.1" &&
                           !(connection && strcasecmp(connection->c_str(), "close") == 0);
  const bool cut =
      fault && (fault->noLength || (fault->truncateAt && *fault->truncateAt < announced));
  // Keep-alive is promised only when the client keeps the connection and nothing is cut.
  const bool announceKeep = clientKeeps && !cut;
  std::string head = ResponseHead(
      response, fault && fault->noLength ? std::nullopt : std::optional(announced), announceKeep);
  if (!channel.Write(head, deadline) || !channel.Write(body, deadline)) return false;
  // Ended after the writes, so the span covers handing over the answer.
  open.End();
  // With closeAfterEachAnswer the head still announces keep-alive, but the connection closes here.
  if (announceKeep && !options.closeAfterEachAnswer) return true;
  channel.Finish(Clock::now() + kLingerTimeout);
  return false;
}

bool MarketSim::Impl::WaitForHold(const SimRequest& request) {
  std::unique_lock lock(mutex);
  // With no hold, or outside the hold's prefix, a request passes at once.
  if (!hold || !request.path.starts_with(hold->pathPrefix)) return true;
  // The first held request starts the clock, and all later ones share its give-up time.
  if (!hold->giveUpAt) hold->giveUpAt = Clock::now() + hold->limit;
  const Clock::time_point giveUpAt = *hold->giveUpAt;
  // This request counts too, since its OpenRequest already exists. With count 3 the first two
  // wait; the third's notify makes OpenNow 3, reached latches and all three go on. On timeout the
  // wait ends and the request proceeds unless the server is stopping.
  opened.wait_until(lock, giveUpAt, [&] {
    if (stopping) return true;
    if (OpenNow(hold->pathPrefix) >= hold->count) hold->reached = true;
    return hold->reached;
  });
  return !stopping;
}

MarketSim::MarketSim(MarketSimOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
  // Layout and tweaks start from the options; SetLayout and SetSearchTweaks can change them later.
  m_impl->layout = m_impl->options.layout;
  m_impl->tweaks = m_impl->options.search;
  m_impl->rateLimits =
      std::make_unique<detail::RateLimitPlan>(m_impl->options.rateLimitEveryNthItem);
  // Built-ins go in first, so routes added afterwards are found before them.
  m_impl->AddBuiltInRoutes();
}

MarketSim::~MarketSim() { Stop(); }

int MarketSim::Start() {
  Impl& s = *m_impl;
  if (s.server.Running()) return s.server.Port();
  // The catalog is loaded anew on every Start made from a stopped state.
  s.catalog = Catalog::Load(s.options.catalogDir, s.options.generatedItems,
                            s.options.searchFixtures, s.options.generatedShopProducts);
  // TLS is on when either the certificate file or the key file is given.
  if (!s.options.certFile.empty() || !s.options.keyFile.empty()) {
    s.tls = detail::MakeServerContext(s.options.certFile.string(), s.options.keyFile.string());
  }
  {
    std::lock_guard lock(s.mutex);
    // Reset so that after a restart, holds wait again instead of ending their connections at once.
    s.stopping = false;
  }
  return s.server.Start(s.options.port,
                        [&s](UniqueFd client, Clock::time_point) { s.Serve(std::move(client)); });
}

void MarketSim::Stop() {
  Impl& s = *m_impl;
  if (!s.server.Running()) return;
  {
    std::lock_guard lock(s.mutex);
    // stopping is set and waiters woken before server.Stop joins the threads, so held requests
    // return instead of waiting out their limit.
    s.stopping = true;
  }
  s.opened.notify_all();
  s.server.Stop();
}

int MarketSim::Port() const { return m_impl->server.Port(); }
std::string MarketSim::BaseUrl() const { return m_impl->BaseUrl(); }

// Returns a copy, so callers can read it while requests keep arriving.
std::vector<SimRequest> MarketSim::Requests() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->requests;
}

std::vector<SimRequest> MarketSim::RequestsTo(std::string_view path) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<SimRequest> out;
  for (const auto& r : m_impl->requests) {
    // Matches the path alone; the query is ignored.
    if (r.path == path) out.push_back(r);
  }
  return out;
}

void MarketSim::ClearRequests() {
  std::lock_guard lock(m_impl->mutex);
  // Clears only the request log; spans are kept.
  m_impl->requests.clear();
}

SimCounters MarketSim::Counters() const {
  return {m_impl->server.Accepted(), m_impl->tlsHandshakes.load(), m_impl->rateLimits->Limited()};
}

int MarketSim::PeakOpenRequests(std::string_view pathPrefix) const {
  // +1 at each start, -1 at each end; an end sorts before a start at the same
  // moment, so back-to-back requests do not count as overlapping.
  std::vector<std::pair<Clock::time_point, int>> steps;
  {
    std::lock_guard lock(m_impl->mutex);
    for (const auto& span : m_impl->spans) {
      // A prefix match on the path.
      if (span.path.compare(0, pathPrefix.size(), pathPrefix) != 0) continue;
      steps.emplace_back(span.start, 1);
      // A span that is still open adds +1 with no matching -1, so it counts until the end. Spans
      // [0,10) and [10,20) sort as (0,+1), (10,-1), (10,+1), (20,-1), giving a peak of 1.
      if (span.end) steps.emplace_back(*span.end, -1);
    }
  }
  std::sort(steps.begin(), steps.end());
  int open = 0;
  int peak = 0;
  for (const auto& [when, step] : steps) {
    open += step;
    peak = std::max(peak, open);
  }
  return peak;
}

void MarketSim::AddRoute(std::string method, std::string path, RouteHandler handler,
                         RouteKind kind) {
  std::lock_guard lock(m_impl->mutex);
  // Pushed to the back, so it overrides any earlier route for the same method and path.
  m_impl->routes.push_back({std::move(method), std::move(path), false, kind, std::move(handler)});
}

void MarketSim::AddPrefixRoute(std::string method, std::string prefix, RouteHandler handler,
                               RouteKind kind) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->routes.push_back({std::move(method), std::move(prefix), true, kind, std::move(handler)});
}

void MarketSim::SetRequestCheck(std::string path, RequestCheck check) {
  std::lock_guard lock(m_impl->mutex);
  // One check per exact path; a new one replaces the old.
  m_impl->checks[std::move(path)] = std::move(check);
}

void MarketSim::SetFault(std::string path, Fault fault) {
  std::lock_guard lock(m_impl->mutex);
  // left starts at times; the key can be a full target with its query or a bare path.
  int left = fault.times;
  m_impl->faults[std::move(path)] = ActiveFault{std::move(fault), left};
}

void MarketSim::SetOutage(int answered, Fault fault) {
  std::lock_guard lock(m_impl->mutex);
  // answered is how many requests pass before the fault answers all the rest.
  m_impl->outage = ActiveFault{std::move(fault), answered};
}

void MarketSim::ClearFault(const std::string& path) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->faults.erase(path);
}

void MarketSim::ClearFaults() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->faults.clear();
  // Clears the outage as well as the path faults.
  m_impl->outage.reset();
}

void MarketSim::HoldUntilOpen(std::string pathPrefix, int count, std::chrono::milliseconds limit) {
  std::lock_guard lock(m_impl->mutex);
  // A new hold starts with no give-up time and not reached; the notify makes waiting requests
  // check again against it.
  m_impl->hold = Impl::Hold{std::move(pathPrefix), count, limit, std::nullopt, false};
  m_impl->opened.notify_all();
}

void MarketSim::SetLayout(SearchLayout layout) {
  std::lock_guard lock(m_impl->mutex);
  // Takes effect at the next search, which copies it under the lock.
  m_impl->layout = layout;
}

void MarketSim::SetSearchTweaks(SearchTweaks tweaks) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->tweaks = std::move(tweaks);
}

}  // namespace brisvane::sim
