#pragma once
// The five-line header-token file: four extra header lines and the search
// session value, fetched once and kept for the program run.
#include <array>
#include <string>

#include "net/TokenSource.h"

namespace brisvane {

// Whether a line of the token file may be sent as a header: "Name: value"
// with a name of token characters that is not Host, Content-Length,
// Transfer-Encoding or Connection, and no control character in the value.
bool IsSendableHeaderLine(std::string_view line);

class HeaderTokenFile : public TokenSource {
 public:
  explicit HeaderTokenFile(std::string tokenUrl) : m_url(std::move(tokenUrl)) {}

  std::string ExtraHeader(RequestKind kind, std::string_view method, std::string_view url) override;
  std::string SearchSession() override { return m_tokens[4]; }
  // Fetches the file while the first line is still empty.
  std::optional<FetchResult> PrepareRun(HttpFetch& http, ScratchFile& scratch,
                                        Pacer& pacer) override;

  // Only a complete answer with status 200 counts. Lines are kept as they
  // came; a header line that is not sendable is left out of its requests.
  FetchResult LoadHeaderTokens(HttpFetch& http, ScratchFile& scratch, Pacer& pacer);
  const std::array<std::string, 5>& Tokens() const { return m_tokens; }

 private:
  std::string m_url;
  // HeaderToken1..4, SearchSessionToken
  std::array<std::string, 5> m_tokens;
};

}  // namespace brisvane
