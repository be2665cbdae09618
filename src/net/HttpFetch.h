#pragma once
// HttpFetch: the download operations every request goes through, with the
// user agents and header blocks they send.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/ScratchFile.h"
#include "platform/HttpClient.h"
#include "platform/Pacer.h"

namespace brisvane {

struct ServiceConfig;

// ---- user agents --------------------------------------------------------

extern const std::array<std::string_view, 5> UserAgentList;

// Linear congruential generator: state := state * 134775813 + 1 (mod 2^32),
// index := high half of state * n. Starts at 0 and is never seeded, so every
// program start draws the same sequence of user agents. That is deliberate,
// not a missing seed: the program has always shown the site this sequence
// (agent 0 for the first two requests of every start, then 4, 1, 1, 3, ...),
// and a run that draws it anew would look to the site like another client.
// It also keeps whole runs repeatable, request for request.
class UserAgentGenerator {
 public:
  int Draw(std::uint32_t n = 5);

 private:
  std::atomic<std::uint32_t> m_state{0};
};

// The process-wide generator the download operations draw from.
UserAgentGenerator& ProcessUserAgents();

// ---- HttpFetch ----------------------------------------------------------

// What an answer is: it sets the size limit and whether the answer must be
// one whole JSON value.
enum class AnswerKind {
  Item,
  ShopProduct,
  Search,
  Profile,
  ItemList,
  BrandList,
  CategoryPage,
  DataSet,  // a reference data set (/master/v2/datasets/...)
  TokenFile,
  Photo
};

// The largest body accepted for a kind, in bytes.
std::uint64_t MaxAnswerBytes(AnswerKind kind);

// Makes the extra header line for each attempt (a proof is never sent twice).
using HeaderMaker = std::function<std::string()>;

// The download operations of a run or a rebuild: one object with its options.
// Each writes the response body into the file named by the caller and returns
// the outcome; callers read an answer from the file only when it is Complete.
// No answer, cut short, 429 and 5xx are tried again up to three more times,
// after 2 s, 4 s, 8 s or what Retry-After asks (at most 120 s); the waits go
// through the pacer and end early on a cancel, which also stops a download in
// flight.
class HttpFetch {
 public:
  static constexpr int kMaxRetries = 3;

  HttpFetch(const ServiceConfig& config, Pacer& pacer, const std::atomic<bool>* cancel = nullptr,
            UserAgentGenerator& agents = ProcessUserAgents());

  // GET with the HTML header block.
  FetchResult GetToFile(const std::string& url, const std::filesystem::path& file, AnswerKind kind);
  // GET with the JSON header block followed by the caller's extra header line.
  // With a document, the check that the answer is one whole JSON value is the
  // parse that fills it: a caller that reads the values parses the answer once.
  FetchResult GetToFileWithHeader(const std::string& url, const std::filesystem::path& file,
                                  const HeaderMaker& extraHeader, AnswerKind kind,
                                  nlohmann::json* document = nullptr);
  FetchResult GetToFileWithHeader(const std::string& url, const std::filesystem::path& file,
                                  const std::string& extraHeader, AnswerKind kind);
  // GET of a reference data set: the JSON header block with "Accept:
  // application/json" exactly (the data sets answer 406 to any other), then
  // the caller's extra header line.
  FetchResult GetDataSet(const std::string& url, const std::filesystem::path& file,
                         const HeaderMaker& extraHeader);
  // HTTP/1.0 POST of a search to a path on the API host with the JSON POST
  // header block.
  FetchResult PostToFile(const std::string& body, const std::filesystem::path& file,
                         const std::string& requestPath, const std::string& referrer,
                         const HeaderMaker& extraHeader, nlohmann::json* document = nullptr);
  FetchResult PostToFile(const std::string& body, const std::filesystem::path& file,
                         const std::string& requestPath, const std::string& referrer,
                         const std::string& extraHeader);

  // A photo to its file (no header block; redirects to another host are
  // followed, as nothing of ours goes with them). The file is made new: a
  // link planted at its name is replaced, never written through.
  FetchResult GetPlain(const std::string& url, const std::filesystem::path& file);

  // Several photos at once (at most kParallelDownloads at a time, each over
  // connections kept for the run); the results in the order given. Each
  // download retries on its own. One after the other in one-by-one mode.
  struct PlainDownload {
    std::string url;
    std::filesystem::path file;
  };
  static constexpr std::size_t kParallelDownloads = 6;
  std::vector<FetchResult> GetPlainAll(const std::vector<PlainDownload>& downloads);

  const HttpClientOptions& Options() const { return m_options; }

  // While the site looks down, requests are made once: an outage then ends a
  // run within two minutes instead of retrying item after item.
  void AllowRetries(bool allowed) { m_retriesAllowed = allowed; }

 private:
  FetchResult Perform(HttpRequest request, const HeaderMaker& extraHeader,
                      const std::filesystem::path& file, AnswerKind kind, HttpSession* session,
                      nlohmann::json* document);
  FetchResult Perform(HttpRequest request, const HeaderMaker& extraHeader,
                      const std::filesystem::path& file, AnswerKind kind,
                      nlohmann::json* document = nullptr) {
    return Perform(std::move(request), extraHeader, file, kind, m_session ? &*m_session : nullptr,
                   document);
  }
  FetchResult GetPlainWith(const std::string& url, const std::filesystem::path& file,
                           HttpSession* session);
  std::string DrawAgent();

  std::string m_apiBase;
  std::string m_referer;  // root URL of the item-page host
  HttpClientOptions m_options;
  // Connections kept for the run (none in one-by-one mode): the run's own
  // requests, and one session per parallel photo download.
  std::optional<HttpSession> m_session;
  std::vector<HttpSession> m_photoSessions;
  Pacer& m_pacer;
  const std::atomic<bool>* m_cancel;
  UserAgentGenerator& m_agents;
  bool m_retriesAllowed = true;
};

// BRISVANE_ONE_BY_ONE=1 in the environment: every request on a connection of
// its own and photos one after the other, as a benchmark's point of
// comparison.
bool OneByOneDownloads();

// The wait before the next attempt after `attempt` failed ones (1, 2, 3):
// Retry-After when the answer gave a readable one, else 2, 4, 8 s; at most 120 s.
std::chrono::milliseconds RetryWait(const FetchResult& result, int attempt,
                                    std::chrono::system_clock::time_point now);

// An answer's text parsed as JSON, whatever its line breaks; discarded when
// it is not JSON. A lone surrogate escape or a byte that is not UTF-8 becomes
// U+FFFD in its value, and the rest is read as usual.
nlohmann::json ParseAnswerJson(std::string_view text);

// Whether the whole file is one JSON value (ParseAnswerJson), parsed into
// document when one is given.
bool AnswerIsJson(const std::filesystem::path& file, nlohmann::json* document = nullptr);

// The header blocks, as lines without line ends (exposed for tests).
std::vector<std::string> HtmlHeaderLines();
std::vector<std::string> JsonGetHeaderLines(const std::string& referer);
std::vector<std::string> JsonPostHeaderLines();

}  // namespace brisvane
