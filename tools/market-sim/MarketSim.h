#pragma once
// A stand-in for the marketplace on loopback, over HTTP or HTTPS, for tests,
// the demo and benchmarks. It records every request exactly as received
// (header lines in order, raw head bytes), answers the marketplace's
// endpoints from a catalog folder and can inject faults per path.
//
// Handlers and checks run on the connection threads: whatever they share with
// the test must be synchronised by the test.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisvane::sim {

// The two top-level layouts of the search answer: items before meta (until
// 2023), meta before items (since 2024).
enum class SearchLayout { ItemsFirst, MetaFirst };

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct SimRequest {
  std::string method;
  std::string target;   // as sent: path and query
  std::string path;     // target without the query
  std::string query;    // after the "?", without it
  std::string version;  // "HTTP/1.0" or "HTTP/1.1"
  HeaderList headers;   // in received order, values without surrounding blanks
  std::string rawHead;  // request line and header lines as received, blank line included
  std::string body;

  // The first header of that name (compared without case).
  std::optional<std::string> Header(std::string_view name) const;
  // A query parameter, percent-decoded.
  std::optional<std::string> QueryParam(std::string_view name) const;
};

struct SimResponse {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  HeaderList headers;  // further header lines
};

using RouteHandler = std::function<SimResponse(const SimRequest&)>;
// Runs before the route; a response it returns is sent instead (a 401 for a
// bad proof, for example).
using RequestCheck = std::function<std::optional<SimResponse>(const SimRequest&)>;

enum class RouteKind {
  Plain,  // any client
  Api,    // the marketplace API: without "X-Platform: web" it answers 400
};

// Faults for one path, or one target (path and query). Several may combine.
struct Fault {
  int status = 0;                      // answer this status with a realistic body
  std::chrono::milliseconds delay{0};  // wait before answering
  bool closeWithoutAnswer = false;     // read the request, then close
  std::optional<std::size_t>
      truncateAt;  // send this many body bytes of the announced length, then close
  std::optional<std::size_t> zeroByteAt;  // insert a zero byte at this body offset
  bool emptyBody = false;                 // answer with an empty body
  bool noLength = false;  // no Content-Length: the body ends when the connection closes
  std::optional<std::string> retryAfter;  // a Retry-After header line with this value
  std::string redirectTo;                 // answer 302 with this Location instead
  int times = 0;  // only the next N requests ("fail N times, then answer"); 0: until cleared
};

// Adjustments of the search answer for tests.
struct SearchTweaks {
  std::optional<std::string> numFound;  // the text between the quotes, as is
  std::size_t pageSize = 120;           // items per page (the service's is 120)
  std::vector<std::string> repeatIds;   // listed once more at the end of the page
  std::size_t overlap = 0;              // items of the page before listed again at the start of
                                        // each later page (the site's pages drift)
};

struct MarketSimOptions {
  std::filesystem::path catalogDir;  // empty: no catalog (only added routes)
  std::filesystem::path certFile;    // both empty: plain HTTP
  std::filesystem::path keyFile;
  SearchLayout layout = SearchLayout::MetaFirst;
  int port = 0;  // 0: a free port
  // Adds this many generated items (IDs m8..., seller kGeneratedSellerId)
  // to search, item details and the seller endpoints.
  int generatedItems = 0;
  // Adds this many generated Shops products (22-character IDs), mixed into
  // the searches by their times; items/get refuses them, the Shops endpoint
  // answers them.
  int generatedShopProducts = 0;
  // Puts the item-detail fixtures (IDs m900000000NN) into search answers too.
  bool searchFixtures = false;
  SearchTweaks search;

  // Addresses inside answers (photos, profile pictures) start with linkBase
  // instead of the simulator's own base, so a proxy in front of it sees every
  // request of a run. With linkBaseFromHost they start with the address the
  // request was sent to (its Host line, loopback names only).
  std::string linkBase;
  bool linkBaseFromHost = false;
  // Benchmark load: every item answer lists this many photos (0: as the
  // catalog has them), and photos have this many bytes (0: a few kB).
  int photosPerItem = 0;
  std::size_t photoBytes = 0;
  // The first request for every n-th distinct item ID is answered 429 (0: none).
  int rateLimitEveryNthItem = 0;

  // Kept connections (HTTP/1.1 answers say keep-alive): closed after this
  // long without a request (0: 20 s), or right after every answer although
  // the answer announced otherwise, as servers that drop idle connections do.
  std::chrono::milliseconds keepAliveIdle{0};
  bool closeAfterEachAnswer = false;
};

// What the simulator has seen since it started.
struct SimCounters {
  int connections = 0;    // accepted
  int tlsHandshakes = 0;  // completed
  int rateLimited = 0;    // 429 answers of rateLimitEveryNthItem
};

inline constexpr std::string_view kGeneratedSellerId = "800000001";

class MarketSim {
 public:
  explicit MarketSim(MarketSimOptions options);
  ~MarketSim();
  MarketSim(const MarketSim&) = delete;
  MarketSim& operator=(const MarketSim&) = delete;

  // Loads the catalog, binds 127.0.0.1 and starts serving. Returns the port.
  // Throws std::runtime_error when it cannot.
  int Start();
  // Stops accepting, ends open connections and joins every thread.
  void Stop();

  int Port() const;
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string BaseUrl() const;

  // Every request so far, in arrival order.
  std::vector<SimRequest> Requests() const;
  // The requests to one path (without query).
  std::vector<SimRequest> RequestsTo(std::string_view path) const;
  void ClearRequests();

  SimCounters Counters() const;
  // The most requests to paths beginning with pathPrefix that were open at
  // the same time (read in full, answer not yet sent), e.g. photos fetched
  // in parallel.
  int PeakOpenRequests(std::string_view pathPrefix) const;

  // Exact path; routes added later win over earlier ones and built-ins.
  void AddRoute(std::string method, std::string path, RouteHandler handler,
                RouteKind kind = RouteKind::Plain);
  // Every path that begins with prefix.
  void AddPrefixRoute(std::string method, std::string prefix, RouteHandler handler,
                      RouteKind kind = RouteKind::Plain);
  void SetRequestCheck(std::string path, RequestCheck check);

  // A key with a "?" is matched against the whole target and wins over the
  // fault of its path.
  void SetFault(std::string path, Fault fault);
  // An outage: after `answered` more requests, every request meets `fault`
  // (e.g. closed without answer) until the faults are cleared.
  void SetOutage(int answered, Fault fault);
  void ClearFault(const std::string& path);
  void ClearFaults();

  // Holds the answers to paths beginning with pathPrefix until `count` of
  // them are open at once, so a test of parallel requests does not hang on
  // the machine's timing. A client that never gets there is answered anyway
  // once `limit` has passed since the first held request.
  void HoldUntilOpen(std::string pathPrefix, int count, std::chrono::milliseconds limit);

  void SetLayout(SearchLayout layout);
  void SetSearchTweaks(SearchTweaks tweaks);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The body the service sends with an error status: the API's error JSON, or
// the CDN's HTML page for 403.
SimResponse ErrorAnswer(int status, std::string_view code = {}, std::string_view message = {});

}  // namespace brisvane::sim
