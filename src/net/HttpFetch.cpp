#include "net/HttpFetch.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "net/ServiceEndpoints.h"

namespace brisvane {

// ---- user agents --------------------------------------------------------

const std::array<std::string_view, 5> UserAgentList = {
    "Mozilla/5.0 (Windows NT 6.2; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/52.0.2743.116 Safari/537.36 Edge/15.15063",
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/52.0.2743.116 Safari/537.36 Edge/15.15063",
    "Mozilla/5.0 (Windows NT 6.3; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/51.0.2704.79 Safari/537.36 Edge/14.14393",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/64.0.3282.140 Safari/537.36 Edge/17.17134",
    "Mozilla/5.0 (Windows NT 5.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/58.0.3029.110 Safari/537.36 Edge/16.16299",
};

int UserAgentGenerator::Draw(std::uint32_t n) {
  // Compare-and-swap keeps concurrent draws from losing a step.
  std::uint32_t state = m_state.load(std::memory_order_relaxed);
  std::uint32_t next = 0;
  do {
    next = state * 134775813u + 1u;
  } while (!m_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<int>((static_cast<std::uint64_t>(next) * n) >> 32);
}

UserAgentGenerator& ProcessUserAgents() {
  static UserAgentGenerator generator;
  return generator;
}

// ---- header blocks ------------------------------------------------------
//
// The blocks are the requests the site has always had from this program, line
// for line: the order, the spelling and the oddities below are what it sees
// and knows this client by, next to the browser user agents above, so none of
// them is tidied up. In particular:
// - "Accept-Encoding: none" is no real coding name; the server takes it as
//   "no coding" and answers unencoded, which the body needs, as it goes to its
//   file as it arrives, undecoded.
// - "Connection: Keep-Alive" in the HTML block and "keep-alive" in the POST
//   block: each spelled as the program has always sent it.
// - Accept-Language is "ja-JP" for a page and the longer list for the API:
//   each request asks as it always has.

std::vector<std::string> HtmlHeaderLines() {
  return {"Accept: text/html, application/xhtml+xml, image/jxr, */*", "Accept-Language: ja-JP",
          "Accept-Encoding: none", "Connection: Keep-Alive"};
}

// The Referer line goes twice, before and after X-Platform. Not a slip: the
// program has always sent the block so, and the site knows this client by
// requests of this shape; a block without the second copy would be one it
// never had from it.
std::vector<std::string> JsonGetHeaderLines(const std::string& referer) {
  std::string refererLine = "Referer: " + referer;
  return {"Accept: application/json, text/plain, */*",
          "Accept-Language: ja,en-US;q=0.7,en;q=0.3",
          "Accept-Encoding: none",
          refererLine,
          "X-Platform: web",
          refererLine};
}

std::vector<std::string> JsonPostHeaderLines() {
  return {"Accept: application/json, text/plain, */*",
          "Accept-Language: ja,en-US;q=0.7,en;q=0.3",
          "Accept-Encoding: none",
          "Content-Type: application/json;charset=utf-8",
          "X-Platform: web",
          "Connection: keep-alive"};
}

// ---- HttpFetch ----------------------------------------------------------

HttpFetch::HttpFetch(const ServiceConfig& config, Pacer& pacer, const std::atomic<bool>* cancel,
                     UserAgentGenerator& agents)
    : m_apiBase(config.apiBase),
      m_referer(endpoints::ItemPageRoot(config)),
      m_pacer(pacer),
      m_cancel(cancel),
      m_agents(agents) {
  m_options.caFile = config.caFile;
  m_options.allowPlainHttp = config.allowPlainHttp;
  if (!OneByOneDownloads()) m_session.emplace();
}

bool OneByOneDownloads() {
  static const bool oneByOne = [] {
    const char* value = std::getenv("BRISVANE_ONE_BY_ONE");
    return value && std::string_view(value) == "1";
  }();
  return oneByOne;
}

std::string HttpFetch::DrawAgent() {
  return std::string(UserAgentList[static_cast<std::size_t>(m_agents.Draw())]);
}

FetchResult HttpFetch::GetToFile(const std::string& url, const std::filesystem::path& file,
                                 AnswerKind kind) {
  HttpRequest request;
  request.url = url;
  request.userAgent = DrawAgent();
  request.headerLines = HtmlHeaderLines();
  return Perform(std::move(request), {}, file, kind);
}

FetchResult HttpFetch::GetToFileWithHeader(const std::string& url,
                                           const std::filesystem::path& file,
                                           const HeaderMaker& extraHeader, AnswerKind kind,
                                           nlohmann::json* document) {
  HttpRequest request;
  request.url = url;
  request.userAgent = DrawAgent();
  request.headerLines = JsonGetHeaderLines(m_referer);
  return Perform(std::move(request), extraHeader, file, kind, document);
}

FetchResult HttpFetch::GetToFileWithHeader(const std::string& url,
                                           const std::filesystem::path& file,
                                           const std::string& extraHeader, AnswerKind kind) {
  return GetToFileWithHeader(
      url, file, [&extraHeader] { return extraHeader; }, kind);
}

FetchResult HttpFetch::GetDataSet(const std::string& url, const std::filesystem::path& file,
                                  const HeaderMaker& extraHeader) {
  HttpRequest request;
  request.url = url;
  request.userAgent = DrawAgent();
  request.headerLines = JsonGetHeaderLines(m_referer);
  request.headerLines.front() = "Accept: application/json";
  return Perform(std::move(request), extraHeader, file, AnswerKind::DataSet);
}

FetchResult HttpFetch::PostToFile(const std::string& body, const std::filesystem::path& file,
                                  const std::string& requestPath, const std::string& referrer,
                                  const HeaderMaker& extraHeader, nlohmann::json* document) {
  HttpRequest request;
  request.method = "POST";
  request.url = m_apiBase + requestPath;
  // HTTP/1.0 through the system's proxy settings, while the GETs go direct:
  // the search has always gone out so, and the site sees its version line.
  request.http10 = true;
  request.useSystemProxy = true;
  request.userAgent = DrawAgent();
  request.referer = referrer;
  request.headerLines = JsonPostHeaderLines();
  request.body = body;
  return Perform(std::move(request), extraHeader, file, AnswerKind::Search, document);
}

FetchResult HttpFetch::PostToFile(const std::string& body, const std::filesystem::path& file,
                                  const std::string& requestPath, const std::string& referrer,
                                  const std::string& extraHeader) {
  return PostToFile(body, file, requestPath, referrer, [&extraHeader] { return extraHeader; });
}

FetchResult HttpFetch::GetPlain(const std::string& url, const std::filesystem::path& file) {
  return GetPlainWith(url, file, m_session ? &*m_session : nullptr);
}

FetchResult HttpFetch::GetPlainWith(const std::string& url, const std::filesystem::path& file,
                                    HttpSession* session) {
  HttpRequest request;
  request.url = url;
  // Photos draw no agent: the generator's sequence belongs to the API and
  // page requests, and a photo drawing from it would shift the agents the
  // site sees on every later request.
  request.userAgent = std::string(UserAgentList[0]);
  request.zeroByteRule = false;
  request.redirects = RedirectRule::AnyHost;
  request.newFileOnly = true;
  return Perform(std::move(request), {}, file, AnswerKind::Photo, session, nullptr);
}

std::vector<FetchResult> HttpFetch::GetPlainAll(const std::vector<PlainDownload>& downloads) {
  std::vector<FetchResult> results(downloads.size());
  if (!m_session) {
    for (std::size_t i = 0; i < downloads.size(); ++i)
      results[i] = GetPlain(downloads[i].url, downloads[i].file);
    return results;
  }
  const std::size_t workers = std::min(downloads.size(), kParallelDownloads);
  while (m_photoSessions.size() < workers) m_photoSessions.push_back(m_session->SharingCaches());
  std::atomic<std::size_t> next{0};
  auto work = [&](HttpSession& session) {
    for (std::size_t i; (i = next.fetch_add(1)) < downloads.size();) {
      try {
        results[i] = GetPlainWith(downloads[i].url, downloads[i].file, &session);
      } catch (const std::exception& e) {
        results[i].error = e.what();  // reported as no answer, never thrown across threads
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t w = 1; w < workers; ++w)
      threads.emplace_back(work, std::ref(m_photoSessions[w]));
    if (workers > 0) work(m_photoSessions[0]);
  }
  return results;
}

}  // namespace brisvane
