#pragma once
// One HTTP exchange whose body goes straight into a file, over libcurl.
// The request carries exactly the header lines given, in order; curl adds only
// Host, User-Agent, Referer (when given) and, for a body, Content-Length.
#include <filesystem>
#include <string>
#include <vector>

namespace brisvane {

struct HttpClientOptions {
  std::string caFile;           // extra trusted certificates (a private test server)
  bool allowPlainHttp = false;  // http:// as well as https:// (local simulator only)
  long connectTimeoutSeconds = 15;
  long stallTimeoutSeconds = 30;  // a body that delivers nothing this long ends the download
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
};

// How an exchange ended. Transport failures are kept apart from HTTP status.
struct FetchResult {
  bool answered = false;  // the server answered: the target file was written
  long status = 0;        // HTTP status of the answer, 0 without one
  std::string error;      // transport error text, empty on success

  bool Succeeded() const { return answered && status > 0 && status < 400; }
};

// Performs the request. The target file is created or truncated only once the
// server has answered; before that any failure leaves it untouched. The body
// is written in chunks of 1000 bytes; a zero byte ends what is written of its
// chunk (the rest of that chunk is dropped). An empty body gives an empty file.
// A body that breaks off keeps the bytes already written.
FetchResult FetchToFile(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options);

}  // namespace brisvane
