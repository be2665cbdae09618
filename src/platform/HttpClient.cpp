#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <memory>
#include <mutex>

namespace brisvane {
namespace {

constexpr std::size_t kChunkBytes = 1000;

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
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Receives the body. Opens the target lazily, so nothing is touched before the
// server answers, and applies the 1000-byte chunk and zero-byte rule.
class BodySink {
 public:
  BodySink(const std::filesystem::path& target, bool zeroByteRule)
      : m_target(target), m_zeroByteRule(zeroByteRule) {}

  void Open() {
    if (m_opened) return;
    m_opened = true;
    m_file.reset(std::fopen(m_target.c_str(), "wb"));
    // A target that cannot be created: the body is still read and discarded.
  }

  void Consume(const char* data, std::size_t size) {
    Open();
    if (!m_zeroByteRule) {
      if (m_file) std::fwrite(data, 1, size, m_file.get());
      return;
    }
    std::size_t i = 0;
    while (i < size) {
      std::size_t room = kChunkBytes - m_chunkFill;
      std::size_t take = std::min(room, size - i);
      if (!m_zeroInChunk) {
        const char* start = data + i;
        const void* zero = std::memchr(start, '\0', take);
        std::size_t keep = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : take;
        if (keep > 0 && m_file) std::fwrite(start, 1, keep, m_file.get());
        if (zero) m_zeroInChunk = true;
      }
      i += take;
      m_chunkFill += take;
      if (m_chunkFill == kChunkBytes) {
        m_chunkFill = 0;
        m_zeroInChunk = false;
      }
    }
  }

  bool Opened() const { return m_opened; }

 private:
  std::filesystem::path m_target;
  FileHandle m_file;
  bool m_zeroByteRule;
  bool m_opened = false;
  std::size_t m_chunkFill = 0;
  bool m_zeroInChunk = false;
};

extern "C" std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<BodySink*>(user)->Consume(data, size * count);
  return size * count;
}

}  // namespace

FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options) {
  InitCurlOnce();
  FetchResult result;
  CurlHandle curl(curl_easy_init());
  if (!curl) {
    result.error = "curl_easy_init failed";
    return result;
  }
  CURL* h = curl.get();
  const char* protocols = options.allowPlainHttp ? "http,https" : "https";

  HeaderList headers;
  for (const auto& line : request.headerLines) {
    // A line of only blanks is no header; sent raw it would read as the
    // continuation of the line before it.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) {
      result.error = "out of memory";
      return result;
    }
    headers.release();
    headers.reset(next);
  }
  // Suppress curl's own Accept: and Expect: unless the caller gave them.
  bool hasAccept = false;
  for (const auto& line : request.headerLines) {
    if (line.size() >= 7 && strncasecmp(line.c_str(), "Accept:", 7) == 0) hasAccept = true;
  }
  for (const char* suppress : {hasAccept ? nullptr : "Accept:", "Expect:"}) {
    if (!suppress) continue;
    curl_slist* next = curl_slist_append(headers.get(), suppress);
    if (!next) {
      result.error = "out of memory";
      return result;
    }
    headers.release();
    headers.reset(next);
  }

  BodySink sink(target, request.zeroByteRule);
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // The extra file takes the place of the bundle; the system's certificate
  // folder (libcurl's built-in CA path) stays trusted beside it.
  if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
  if (!request.useSystemProxy) curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                   request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.referer.empty()) curl_easy_setopt(h, CURLOPT_REFERER, request.referer.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // No transparent decoding: the request asks for an unencoded body.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, nullptr);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  result.status = status;
  result.answered = status > 0;
  if (rc != CURLE_OK) result.error = curl_easy_strerror(rc);
  // An answer with an empty body still creates (or truncates) the file.
  if (result.answered) sink.Open();
  return result;
}

}  // namespace brisvane
