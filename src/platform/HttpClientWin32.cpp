// The Windows edition's HTTP: WinHTTP, the system's own stack and its
// certificate store. One exchange per call, without WinHTTP's own redirects:
// FetchToFile (HttpRedirects.cpp) follows them by the request's rule.
#include "platform/HttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <utility>
#include <string>

#include "platform/BodySink.h"
#include "platform/CaFileTrustWin32.h"
#include "platform/ExchangeEnd.h"
#include "platform/HttpExchange.h"
#include "platform/PathText.h"
#include "platform/WideText.h"

namespace brisvane {
namespace {

struct InternetCloser {
  void operator()(HINTERNET h) const noexcept { WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

struct CertFreer {
  void operator()(PCCERT_CONTEXT c) const noexcept { CertFreeCertificateContext(c); }
};

std::string ErrorText(const char* step, DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 GetModuleHandleW(L"winhttp.dll"), code, 0,
                                 reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string message = std::string(step) + " failed (WinHTTP " + std::to_string(code) + ")";
  if (n > 0 && text) {
    std::wstring_view w(text, n);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' '))
      w.remove_suffix(1);
    message += ": " + WideToUtf8(w);
  }
  LocalFree(text);
  return message;
}

std::string LastError(const char* step) { return ErrorText(step, GetLastError()); }

struct UrlParts {
  bool secure = false;
  bool web = false;  // http or https
  INTERNET_PORT port = 0;
  std::wstring host;
  std::wstring pathAndQuery;
};

bool CrackUrl(const std::wstring& url, UrlParts& parts) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &c)) return false;
  parts.secure = c.nScheme == INTERNET_SCHEME_HTTPS;
  parts.web = parts.secure || c.nScheme == INTERNET_SCHEME_HTTP;
  parts.port = c.nPort;
  parts.host.assign(c.lpszHostName, c.dwHostNameLength);
  parts.pathAndQuery.assign(c.lpszUrlPath, c.dwUrlPathLength);
  parts.pathAndQuery.append(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (parts.pathAndQuery.empty()) parts.pathAndQuery = L"/";
  return !parts.host.empty();
}

// The header lines, in order, as one block, after the Referer when there is
// one (the referrer argument of WinHttpOpenRequest is not sent everywhere). A
// line of only blanks is no header (sent raw it would read as the
// continuation of the line before it).
std::wstring HeaderBlock(const std::string& referer, const std::vector<std::string>& lines) {
  std::wstring block;
  if (!referer.empty()) block += L"Referer: " + Utf8ToWide(referer) + L"\r\n";
  for (const auto& line : lines) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    block += Utf8ToWide(line);
    block += L"\r\n";
  }
  return block;
}

DWORD Milliseconds(long seconds) {
  return seconds <= 0 ? 0 : static_cast<DWORD>(seconds > 86400 ? 86400000 : seconds * 1000);
}

// Why nothing arrived, from WinHTTP's errors and the socket errors Wine
// passes through.
NoAnswerCause CauseOf(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case 11001:  // WSAHOST_NOT_FOUND
    case 11002:  // WSATRY_AGAIN
      return NoAnswerCause::Dns;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case 10061:  // WSAECONNREFUSED
    case 10065:  // WSAEHOSTUNREACH
    case 10051:  // WSAENETUNREACH
      return NoAnswerCause::Connection;
    case ERROR_WINHTTP_TIMEOUT:
    case 10060:  // WSAETIMEDOUT
      return NoAnswerCause::TimeOut;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
      return NoAnswerCause::Tls;
    default:  // 12030 connection error, 10054 reset, ...
      return NoAnswerCause::Reset;
  }
}

std::optional<std::wstring> HeaderText(HINTERNET h, DWORD query) {
  DWORD size = 0;
  WinHttpQueryHeaders(h, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(h, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

std::optional<std::uint64_t> ContentLength(HINTERNET h) {
  auto text = HeaderText(h, WINHTTP_QUERY_CONTENT_LENGTH);
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : *text) {
    if (c < L'0' || c > L'9' || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  return value;
}

// A Location value made absolute against the address asked.
std::string AbsoluteLocation(const std::string& base, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  const auto schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos) return location;
  if (location.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + location;
  const auto pathStart = base.find('/', schemeEnd + 3);
  const std::string root = pathStart == std::string::npos ? base : base.substr(0, pathStart);
  if (location.rfind("/", 0) == 0) return root + location;
  std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  path = path.substr(0, path.find_first_of("?#"));
  return root + path.substr(0, path.rfind('/') + 1) + location;
}

bool Cancelled(const HttpRequest& request) {
  return request.cancel && request.cancel->load(std::memory_order_relaxed);
}

}  // namespace

// A run's WinHTTP sessions: a session's pool keeps the connections of
// finished exchanges open for the next one to the same host. The user agent
// and the proxy rule belong to a WinHTTP session, so there is one per pair
// (a handful: the agents of the list, the POST's proxy rule). Each thread has
// an HttpSession of its own.
struct HttpSession::Impl {
  struct Kept {
    Internet handle;
    std::set<std::string> origins;  // asked before through this session
  };
  std::map<std::pair<std::wstring, bool>, Kept> sessions;
};

HttpSession::HttpSession() : m_impl(std::make_unique<Impl>()) {}
HttpSession::~HttpSession() = default;
HttpSession::HttpSession(HttpSession&&) noexcept = default;
HttpSession& HttpSession::operator=(HttpSession&&) noexcept = default;

HttpSession HttpSession::SharingCaches() const { return HttpSession(); }

namespace http {

namespace {

std::string OriginOf(const UrlParts& parts) {
  std::string host = WideToUtf8(parts.host);
  for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return std::string(parts.secure ? "https" : "http") + "|" + host + "|" +
         std::to_string(parts.port) + "|";
}

Internet OpenWinHttp(const std::wstring& agent, bool useSystemProxy) {
  return Internet(WinHttpOpen(
      agent.empty() ? nullptr : agent.c_str(),
      useSystemProxy ? WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY,
      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

// One exchange through WinHTTP in its steps: Prepare (the address, the
// session, the time-outs, the request and its header lines), Send (the head,
// the check against a CA file, the body) and Receive (the answer's head and
// body). A step returns false when the exchange ended in it; End() then tells
// what happened, for the shared judgement. The handles close in reverse
// order of opening.
class WinHttpExchange {
 public:
  WinHttpExchange(const HttpRequest& request, const HttpClientOptions& options, FetchResult& result)
      : m_request(request), m_options(options), m_result(result) {}

  bool Prepare(HttpSession* session, bool freshConnection, bool& reused);
  bool Send();
  void Receive(BodySink& sink);
  const ExchangeEnd& End() const { return m_end; }

 private:
  bool CheckAddress();
  bool OpenSession(HttpSession* session, bool freshConnection, bool& reused);
  bool OpenRequest();
  bool AddHeaderLines();
  bool TrustedByCaFile();
  bool ReadHead();
  void ReadBody(BodySink& sink);
  bool NotSent(std::string error);
  bool Failed(const char* step);

  const HttpRequest& m_request;
  const HttpClientOptions& m_options;
  FetchResult& m_result;
  ExchangeEnd m_end;
  UrlParts m_url;
  DWORD m_stall = 0;
  bool m_ownCaCheck = false;
  std::optional<std::uint64_t> m_announced;  // the answer's Content-Length
  Internet m_ownSession;
  HINTERNET m_session = nullptr;  // m_ownSession's or the HttpSession's
  Internet m_connection;
  Internet m_handle;
};

// A request we never send.
bool WinHttpExchange::NotSent(std::string error) {
  m_end.notSent = true;
  m_result.error = std::move(error);
  return false;
}

// A step that failed before any answer arrived.
bool WinHttpExchange::Failed(const char* step) {
  const DWORD error = GetLastError();
  m_result.error = ErrorText(step, error);
  if (Cancelled(m_request) || error == ERROR_WINHTTP_OPERATION_CANCELLED) {
    m_end.cancelled = true;
  } else {
    m_end.cause = CauseOf(error);
  }
  return false;
}

bool WinHttpExchange::Prepare(HttpSession* session, bool freshConnection, bool& reused) {
  if (!CheckAddress()) return false;
  if (Cancelled(m_request)) {
    m_end.cancelled = true;
    return false;
  }
  return OpenSession(session, freshConnection, reused) && OpenRequest() && AddHeaderLines();
}

// An address we never ask: not http(s), or plain http where it is not allowed.
bool WinHttpExchange::CheckAddress() {
  if (!CrackUrl(Utf8ToWide(m_request.url), m_url) || !m_url.web) {
    return NotSent("malformed or unsupported URL");
  }
  if (!m_url.secure && !m_options.allowPlainHttp) return NotSent("plain http:// is not allowed");
  return true;
}

// With a session the exchange runs in its WinHTTP session (the pool may hand
// it a kept connection); without one, or for a fresh connection, in a session
// of its own that ends with it. WinHTTP does not say whether a pooled socket
// was used, so an exchange counts as reused once its origin was asked before.
bool WinHttpExchange::OpenSession(HttpSession* session, bool freshConnection, bool& reused) {
  const std::wstring agent = Utf8ToWide(m_request.userAgent);
  if (session && !freshConnection) {
    HttpSession::Impl::Kept& kept = session->Get().sessions[{agent, m_request.useSystemProxy}];
    if (!kept.handle) {
      kept.handle = OpenWinHttp(agent, m_request.useSystemProxy);
      if (!kept.handle) return Failed("WinHttpOpen");
    }
    m_session = kept.handle.get();
    reused = !kept.origins.insert(OriginOf(m_url)).second;
  } else {
    m_ownSession = OpenWinHttp(agent, m_request.useSystemProxy);
    if (!m_ownSession) return Failed("WinHttpOpen");
    m_session = m_ownSession.get();
  }
  const DWORD connect = Milliseconds(m_options.connectTimeoutSeconds);
  m_stall = Milliseconds(m_options.stallTimeoutSeconds);
  WinHttpSetTimeouts(m_session, static_cast<int>(connect), static_cast<int>(connect),
                     static_cast<int>(m_stall), static_cast<int>(m_stall));
  return true;
}

bool WinHttpExchange::OpenRequest() {
  m_connection.reset(WinHttpConnect(m_session, m_url.host.c_str(), m_url.port, 0));
  if (!m_connection) return Failed("WinHttpConnect");
  const std::wstring method = Utf8ToWide(m_request.method);
  // No Accept types of WinHTTP's own: the caller's header lines say it.
  m_handle.reset(WinHttpOpenRequest(m_connection.get(), method.c_str(), m_url.pathAndQuery.c_str(),
                                    m_request.http10 ? L"HTTP/1.0" : nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    m_url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!m_handle) return Failed("WinHttpOpenRequest");
  HINTERNET h = m_handle.get();
  DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
  // Waiting for the answer's head counts as a stall as well.
  DWORD responseTimeout = m_stall;
  WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                   sizeof responseTimeout);
  m_ownCaCheck = m_url.secure && !m_options.caFile.empty();
  if (m_ownCaCheck) {
    // The system still checks the name and the dates; the root is checked
    // after the head went out, against the system's store and the CA file.
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    WinHttpSetOption(h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }
  return true;
}

bool WinHttpExchange::AddHeaderLines() {
  const std::wstring headers = HeaderBlock(m_request.referer, m_request.headerLines);
  if (!headers.empty() &&
      !WinHttpAddRequestHeaders(m_handle.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD)) {
    return NotSent(LastError("WinHttpAddRequestHeaders"));  // a line the stack will not send
  }
  return true;
}

// The headers go first; the body only once the server's certificate passed.
bool WinHttpExchange::Send() {
  HINTERNET h = m_handle.get();
  const DWORD bodySize = m_request.method == "POST" ? static_cast<DWORD>(m_request.body.size()) : 0;
  if (!WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, bodySize,
                          0)) {
    return Failed("WinHttpSendRequest");
  }
  if (m_ownCaCheck && !TrustedByCaFile()) return false;
  if (bodySize > 0) {
    DWORD written = 0;
    if (!WinHttpWriteData(h, m_request.body.data(), bodySize, &written) || written != bodySize) {
      return Failed("WinHttpWriteData");
    }
  }
  return true;
}

// With a CA file the root is ours to check, before the body goes out.
bool WinHttpExchange::TrustedByCaFile() {
  PCCERT_CONTEXT raw = nullptr;
  DWORD size = sizeof raw;
  WinHttpQueryOption(m_handle.get(), WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size);
  std::unique_ptr<const CERT_CONTEXT, CertFreer> cert(raw);
  const std::string why = CheckChainAgainstCaFile(cert.get(), PathFromUtf8(m_options.caFile));
  if (why.empty()) return true;
  m_end.cause = NoAnswerCause::Tls;
  m_result.error = "certificate not trusted: " + why;
  return false;
}

void WinHttpExchange::Receive(BodySink& sink) {
  if (ReadHead()) ReadBody(sink);
}

// The status and the lines read from the head; false when no body is to be
// read (no answer, a redirect, an announced length over the limit).
bool WinHttpExchange::ReadHead() {
  HINTERNET h = m_handle.get();
  if (!WinHttpReceiveResponse(h, nullptr)) return Failed("WinHttpReceiveResponse");
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status == 0) {
    return Failed("WinHttpQueryHeaders");
  }
  m_end.status = static_cast<long>(status);
  if (auto retryAfter = HeaderText(h, WINHTTP_QUERY_RETRY_AFTER))
    m_result.retryAfter = WideToUtf8(*retryAfter);
  if (IsRedirect(m_end.status)) {
    if (auto to = HeaderText(h, WINHTTP_QUERY_LOCATION))
      m_end.redirectTo = AbsoluteLocation(m_request.url, WideToUtf8(*to));
    return false;
  }
  m_announced = ContentLength(h);
  // Refused before the body comes.
  m_end.overLimit =
      m_request.maxBodyBytes > 0 && m_announced && *m_announced > m_request.maxBodyBytes;
  return !m_end.overLimit;
}

void WinHttpExchange::ReadBody(BodySink& sink) {
  std::uint64_t received = 0;
  char buffer[16384];
  for (;;) {
    // Checked between reads: the handle is closed at once when the run is
    // cancelled (a server that sends nothing is ended by the stall time-out).
    if (Cancelled(m_request)) {
      m_handle.reset();
      m_end.cancelled = true;
      return;
    }
    DWORD read = 0;
    if (!WinHttpReadData(m_handle.get(), buffer, sizeof buffer, &read)) {
      m_result.error = LastError("WinHttpReadData");  // a body that broke off keeps what came
      m_end.brokeOff = true;
      break;
    }
    if (read == 0) break;
    received += read;
    if (!sink.Consume(buffer, read)) break;
  }
  if (m_announced && received < *m_announced) m_end.brokeOff = true;
  // A cancel that came during the last read still counts, unless the body
  // was refused or not stored: that is told as such.
  m_end.cancelled = sink.Finish() && !sink.TooLarge() && Cancelled(m_request);
}

}  // namespace

std::optional<std::string> Origin(const std::string& url) {
  UrlParts parts;
  if (!CrackUrl(Utf8ToWide(url), parts) || !parts.web) return std::nullopt;
  return OriginOf(parts);
}

FetchResult PerformOnce(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options, HttpSession* session,
                        bool freshConnection, std::string& location, bool& reused) {
  reused = false;
  FetchResult result;
  result.url = request.url;
  BodySink sink(target, request.zeroByteRule, request.maxBodyBytes, request.newFileOnly);
  WinHttpExchange exchange(request, options, result);
  if (exchange.Prepare(session, freshConnection, reused) && exchange.Send()) {
    exchange.Receive(sink);
  }
  Classify(exchange.End(), sink, target, result, location);
  return result;
}

}  // namespace http
}  // namespace brisvane
