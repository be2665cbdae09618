// The Windows edition's HTTP: WinHTTP, the system's own stack and its
// certificate store.
#include "platform/HttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>

#include "platform/BodySink.h"
#include "platform/CaFileTrustWin32.h"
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
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ')) w.remove_suffix(1);
    message += ": " + WideToUtf8(w);
  }
  LocalFree(text);
  return message;
}

std::string LastError(const char* step) { return ErrorText(step, GetLastError()); }

struct UrlParts {
  bool secure = false;
  INTERNET_PORT port = 0;
  std::wstring host;
  std::wstring pathAndQuery;
};

bool CrackUrl(const std::wstring& url, UrlParts& parts) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &c)) return false;
  parts.secure = c.nScheme == INTERNET_SCHEME_HTTPS;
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

}  // namespace

FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options) {
  FetchResult result;
  UrlParts url;
  if (!CrackUrl(Utf8ToWide(request.url), url)) {
    result.error = "malformed URL";
    return result;
  }
  if (!url.secure && !options.allowPlainHttp) {
    result.error = "plain http:// is not allowed";
    return result;
  }

  const std::wstring agent = Utf8ToWide(request.userAgent);
  Internet session(WinHttpOpen(agent.empty() ? nullptr : agent.c_str(),
                               request.useSystemProxy ? WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
                                                      : WINHTTP_ACCESS_TYPE_NO_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    result.error = LastError("WinHttpOpen");
    return result;
  }
  const DWORD connect = Milliseconds(options.connectTimeoutSeconds);
  const DWORD stall = Milliseconds(options.stallTimeoutSeconds);
  WinHttpSetTimeouts(session.get(), static_cast<int>(connect), static_cast<int>(connect),
                     static_cast<int>(stall), static_cast<int>(stall));
  DWORD redirects = 5;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
  // Plain HTTP only where it is allowed: never downgrade from HTTPS.
  DWORD policy = options.allowPlainHttp ? WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS
                                        : WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

  Internet connection(WinHttpConnect(session.get(), url.host.c_str(), url.port, 0));
  if (!connection) {
    result.error = LastError("WinHttpConnect");
    return result;
  }
  const std::wstring method = Utf8ToWide(request.method);
  // No Accept types of WinHTTP's own: the caller's header lines say it.
  Internet handle(WinHttpOpenRequest(connection.get(), method.c_str(), url.pathAndQuery.c_str(),
                                     request.http10 ? L"HTTP/1.0" : nullptr,
                                     WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!handle) {
    result.error = LastError("WinHttpOpenRequest");
    return result;
  }
  HINTERNET h = handle.get();
  // Waiting for the answer's head counts as a stall as well.
  DWORD responseTimeout = stall;
  WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof responseTimeout);
  const bool ownCaCheck = url.secure && !options.caFile.empty();
  if (ownCaCheck) {
    // The system still checks the name and the dates; the root is checked
    // below against the system's store and the CA file.
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    WinHttpSetOption(h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }

  const std::wstring headers = HeaderBlock(request.referer, request.headerLines);
  if (!headers.empty() &&
      !WinHttpAddRequestHeaders(h, headers.c_str(), static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD)) {
    result.error = LastError("WinHttpAddRequestHeaders");
    return result;
  }

  // The headers go first; the body only once the server's certificate passed.
  const bool post = request.method == "POST";
  const DWORD bodySize = post ? static_cast<DWORD>(request.body.size()) : 0;
  if (!WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, bodySize, 0)) {
    result.error = LastError("WinHttpSendRequest");
    return result;
  }
  // With a CA file the root is ours to check: before the body goes out, and
  // again once the answer came (a redirect may have changed the server).
  auto untrusted = [&]() -> bool {
    if (!ownCaCheck) return false;
    PCCERT_CONTEXT raw = nullptr;
    DWORD size = sizeof raw;
    WinHttpQueryOption(h, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size);
    std::unique_ptr<const CERT_CONTEXT, CertFreer> cert(raw);
    const std::string why = CheckChainAgainstCaFile(cert.get(), PathFromUtf8(options.caFile));
    if (why.empty()) return false;
    result.error = "certificate not trusted: " + why;
    return true;
  };
  if (untrusted()) return result;
  if (bodySize > 0) {
    DWORD written = 0;
    if (!WinHttpWriteData(h, request.body.data(), bodySize, &written) || written != bodySize) {
      result.error = LastError("WinHttpWriteData");
      return result;
    }
  }
  if (!WinHttpReceiveResponse(h, nullptr)) {
    result.error = LastError("WinHttpReceiveResponse");
    return result;
  }
  if (untrusted()) return result;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status == 0) {
    result.error = LastError("WinHttpQueryHeaders");
    return result;
  }
  result.status = static_cast<long>(status);
  result.answered = true;

  // An answer with an empty body still creates (or truncates) the file.
  BodySink sink(target, request.zeroByteRule);
  sink.Open();
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(h, buffer, sizeof buffer, &read)) {
      result.error = LastError("WinHttpReadData");  // a body that broke off keeps what came
      break;
    }
    if (read == 0) break;
    sink.Consume(buffer, read);
  }
  return result;
}

}  // namespace brisvane
