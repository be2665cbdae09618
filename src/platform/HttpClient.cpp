#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>
#include <strings.h>

#include "platform/BodySink.h"
#include "platform/ExchangeEnd.h"
#include "platform/HttpExchange.h"

namespace brisvane {
namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};
struct ShareDeleter {
  void operator()(CURLSH* s) const { curl_share_cleanup(s); }
};

using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;

// The body goes to the shared sink; a redirect's body is never kept.
struct BodyReceiver {
  CURL* curl;
  BodySink& sink;
};

extern "C" std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* receiver = static_cast<BodyReceiver*>(user);
  long status = 0;
  curl_easy_getinfo(receiver->curl, CURLINFO_RESPONSE_CODE, &status);
  if (http::IsRedirect(status)) return size * count;
  return receiver->sink.Consume(data, size * count) ? size * count : 0;
}

// Keeps the Retry-After value of the latest answer.
extern "C" std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* retryAfter = static_cast<std::optional<std::string>*>(user);
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) retryAfter->reset();  // a new answer begins
  constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size() && strncasecmp(line.data(), kName.data(), kName.size()) == 0) {
    std::string_view value = line.substr(kName.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    *retryAfter = std::string(value);
  }
  return size * count;
}

extern "C" int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

NoAnswerCause CauseOf(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NoAnswerCause::Dns;
    case CURLE_COULDNT_CONNECT:
      return NoAnswerCause::Connection;
    case CURLE_OPERATION_TIMEDOUT:
      return NoAnswerCause::TimeOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return NoAnswerCause::Tls;
    default:
      return NoAnswerCause::Reset;
  }
}

bool AppendLine(HeaderList& headers, const char* line) {
  curl_slist* next = curl_slist_append(headers.get(), line);
  if (!next) return false;
  // The old list is the new one's tail now: the new head owns it.
  (void)headers.release();
  headers.reset(next);
  return true;
}

extern "C" void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user);
extern "C" void UnlockShare(CURL*, curl_lock_data data, void* user);

// The DNS and TLS session caches of sessions made from one another, with the
// locks libcurl takes when they are used from several threads.
class SharedCaches {
 public:
  SharedCaches() : m_share(curl_share_init()) {
    if (!m_share) return;
    curl_share_setopt(m_share.get(), CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(m_share.get(), CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(m_share.get(), CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  SharedCaches(const SharedCaches&) = delete;
  SharedCaches& operator=(const SharedCaches&) = delete;

  CURLSH* Get() const { return m_share.get(); }
  std::mutex& MutexOf(curl_lock_data data) {
    return m_locks[static_cast<std::size_t>(data) % m_locks.size()];
  }

 private:
  std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
  ShareHandle m_share;  // after the locks: cleaned up before them
};

extern "C" void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<SharedCaches*>(user)->MutexOf(data).lock();
}
extern "C" void UnlockShare(CURL*, curl_lock_data data, void* user) {
  static_cast<SharedCaches*>(user)->MutexOf(data).unlock();
}

}  // namespace

struct HttpSession::Impl {
  explicit Impl(std::shared_ptr<SharedCaches> shared)
      : caches(std::move(shared)), handle(curl_easy_init()) {}

  CURL* Handle() const { return handle.get(); }
  CURLSH* Share() const { return caches->Get(); }

  std::shared_ptr<SharedCaches> caches;
  CurlHandle handle;  // after the caches: it leaves the share before the share ends
};

HttpSession::HttpSession() {
  InitCurlOnce();
  m_impl = std::make_unique<Impl>(std::make_shared<SharedCaches>());
}
HttpSession::~HttpSession() = default;
HttpSession::HttpSession(HttpSession&&) noexcept = default;
HttpSession& HttpSession::operator=(HttpSession&&) noexcept = default;

HttpSession HttpSession::SharingCaches() const {
  HttpSession other;
  other.m_impl = std::make_unique<Impl>(m_impl->caches);
  return other;
}

namespace http {

std::optional<std::string> Origin(const std::string& url) {
  UrlHandle u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::string origin;
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* raw = nullptr;
    if (curl_url_get(u.get(), part, &raw, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    CurlString text(raw);
    for (const char* c = text.get(); *c; ++c) {
      origin.push_back(static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c));
    }
    origin.push_back('|');
  }
  return origin;
}

namespace {

// The caller's header lines, and empty Accept: and Expect: lines that keep
// curl from adding its own: the request carries the caller's lines and no
// others. False when memory ran out.
bool HeaderLinesOf(const HttpRequest& request, HeaderList& headers) {
  bool hasAccept = false;
  for (const auto& line : request.headerLines) {
    // A line of only blanks is no header; sent raw it would read as the
    // continuation of the line before it.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() >= 7 && strncasecmp(line.c_str(), "Accept:", 7) == 0) hasAccept = true;
    if (!AppendLine(headers, line.c_str())) return false;
  }
  for (const char* suppress : {hasAccept ? nullptr : "Accept:", "Expect:"}) {
    if (suppress && !AppendLine(headers, suppress)) return false;
  }
  return true;
}

// Where the request may go and whom it trusts there.
void SetAddressAndTrust(CURL* h, const HttpRequest& request, const HttpClientOptions& options) {
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, options.allowPlainHttp ? "http,https" : "https");
  // Redirects are followed by FetchToFile (HttpRedirects.cpp), which decides
  // where header lines may go.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // The extra file takes the place of the bundle; the system's certificate
  // folder (libcurl's built-in CA path) stays trusted beside it.
  if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
  if (!request.useSystemProxy) curl_easy_setopt(h, CURLOPT_PROXY, "");
}

void SetTimeOuts(CURL* h, const HttpClientOptions& options) {
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
}

// A session's handle keeps its connection and shares the session's caches; an
// exchange of its own opens a connection and closes it at its end.
void SetConnectionUse(CURL* h, const HttpRequest& request, HttpSession::Impl* kept,
                      bool freshConnection) {
  // HTTP/2 only where TLS offers it: plain requests stay HTTP/1.1 byte for byte.
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                   request.http10 ? CURL_HTTP_VERSION_1_0
                                  : (kept ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1));
  if (!kept) {
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_SHARE, kept->Share());
    if (freshConnection) curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  }
}

// The method, the header lines and the body as given, and the size limit.
void SetRequest(CURL* h, const HttpRequest& request, curl_slist* headers) {
  curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.referer.empty()) curl_easy_setopt(h, CURLOPT_REFERER, request.referer.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  // No transparent decoding: the request asks for an unencoded body.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, nullptr);
  if (request.maxBodyBytes > 0) {
    // An announced length over the limit is refused before the body comes.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  }
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
}

// Where the answer goes: the body to the sink, Retry-After to its slot, and
// the cancel flag looked at while the transfer runs.
void SetReceivers(CURL* h, BodyReceiver& receiver, std::optional<std::string>& retryAfter,
                  const std::atomic<bool>* cancel) {
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &retryAfter);
  if (cancel) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
}

// Sends the request and receives the answer; what happened, in the terms
// the outcome is judged by. error gets libcurl's text of a failure.
ExchangeEnd Transfer(CURL* h, bool kept, bool& reused, std::string& error) {
  const CURLcode rc = curl_easy_perform(h);
  long connects = 0;
  curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects);
  reused = kept && connects == 0;
  ExchangeEnd end;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &end.status);
  if (rc != CURLE_OK) error = curl_easy_strerror(rc);
  end.cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
  end.overLimit = rc == CURLE_FILESIZE_EXCEEDED;
  end.notSent = rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT;
  end.cause = CauseOf(rc);
  end.brokeOff = rc != CURLE_OK;
  if (IsRedirect(end.status)) {
    char* to = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &to);
    if (to) end.redirectTo = to;
  }
  return end;
}

}  // namespace

FetchResult PerformOnce(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options, HttpSession* session,
                        bool freshConnection, std::string& location, bool& reused) {
  InitCurlOnce();
  FetchResult result;
  result.url = request.url;
  reused = false;
  HttpSession::Impl* kept = session && session->Get().Handle() ? &session->Get() : nullptr;
  CurlHandle own(kept ? nullptr : curl_easy_init());
  CURL* h = kept ? kept->Handle() : own.get();
  if (!h) {
    result.error = "curl_easy_init failed";
    return result;
  }
  HeaderList headers;
  if (!HeaderLinesOf(request, headers)) {
    result.error = "out of memory";
    return result;
  }

  BodySink sink(target, request.zeroByteRule, request.maxBodyBytes, request.newFileOnly);
  BodyReceiver receiver{h, sink};
  std::optional<std::string> retryAfter;
  SetAddressAndTrust(h, request, options);
  SetTimeOuts(h, options);
  SetConnectionUse(h, request, kept, freshConnection);
  SetRequest(h, request, headers.get());
  SetReceivers(h, receiver, retryAfter, request.cancel);

  const ExchangeEnd end = Transfer(h, kept != nullptr, reused, result.error);
  result.retryAfter = std::move(retryAfter);
  // The options point at this call's header list and sink: none may outlive it.
  if (kept) curl_easy_reset(h);
  Classify(end, sink, target, result, location);
  return result;
}

}  // namespace http
}  // namespace brisvane
