#pragma once
// One HTTP exchange whose body goes straight into a file.
// The request carries exactly the header lines given, in order; the client adds
// only Host, User-Agent, Referer (when given) and, for a body, Content-Length.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FetchOutcome.h"

namespace brisvane {

struct HttpClientOptions {
  std::string caFile;           // extra trusted certificates (a private test server)
  bool allowPlainHttp = false;  // http:// as well as https:// (local simulator only)
  long connectTimeoutSeconds = 15;
  long stallTimeoutSeconds = 30;  // a body that delivers nothing this long ends the download
};

// Which redirects an exchange follows (at most five, http/https only).
enum class RedirectRule {
  SameOrigin,  // same scheme, host and port: header lines never reach another host
  AnyHost,     // plain downloads without header lines of ours (photos)
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  bool http10 = false;
  bool useSystemProxy = false;  // false: always a direct connection
  std::string userAgent;
  std::string referer;                   // empty: no Referer of curl's own
  std::vector<std::string> headerLines;  // complete lines without line ends
  std::string body;                      // sent when method is POST
  // Text downloads: a zero byte ends what is written of its 1000-byte chunk.
  // Off for binary files such as photos.
  bool zeroByteRule = true;
  RedirectRule redirects = RedirectRule::SameOrigin;
  // The target is made new, and only when nothing (not even a link) is at its
  // name: a link planted there is never written through.
  bool newFileOnly = false;
  // A body larger than this is refused while it arrives (0: no limit).
  std::uint64_t maxBodyBytes = 0;
  // Set by another thread: the exchange ends within a second as Cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

// How an exchange ended. Transport failures are kept apart from HTTP status.
struct FetchResult {
  FetchOutcome outcome = FetchOutcome::NoAnswer;
  NoAnswerCause cause = NoAnswerCause::None;  // with NoAnswer: why
  bool answered = false;                  // a status arrived (the target file may hold its body)
  long status = 0;                        // HTTP status of the last answer, 0 without one
  std::string error;                      // transport error text, empty on success
  std::optional<std::string> retryAfter;  // the answer's Retry-After value, as sent
  std::string url;                        // the address asked (after redirects followed)
  int retries = 0;                        // further attempts made after the first
  int storeError = 0;                     // with NotStored: the C runtime's error number (errno)

  bool Succeeded() const { return outcome == FetchOutcome::Complete; }
};

// Connections kept open from one exchange to the next: an exchange through a
// session reuses a live connection to the same host and resumes TLS sessions;
// GETs over TLS ask for HTTP/2. A connection the server closed while idle is
// opened again without counting as a failure. One session serves one thread
// at a time; sessions made with SharingCaches share their DNS and TLS session
// caches and may be used on different threads at once.
class HttpSession {
 public:
  HttpSession();
  ~HttpSession();
  HttpSession(HttpSession&&) noexcept;
  HttpSession& operator=(HttpSession&&) noexcept;
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // A new session (its own connections) with this one's caches.
  HttpSession SharingCaches() const;

  struct Impl;
  Impl& Get() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

// Performs the request once (plus the redirects its rule allows). The target
// file is created or truncated only once the final answer's body begins (or,
// for an empty body, once it ended); before that any failure leaves it
// untouched. The body is written in chunks of 1000 bytes; a zero byte ends
// what is written of its chunk (the rest of that chunk is dropped). A body that
// breaks off keeps the bytes already written and ends as CutShort. The body
// of a redirect is never written. Without a session the exchange has a
// connection of its own, closed at its end.
FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options, HttpSession* session = nullptr);

}  // namespace brisvane
