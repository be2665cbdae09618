/*
 * Serves the extra header line for each request kind and the search session value from a five-line
 * token file fetched over HTTP, or gives built-in tokens when no token URL is configured.
 * PrepareRun fetches the file only while the first token is empty, LoadHeaderTokens fills all five
 * slots together from the scratch file's lines, and ExtraHeader hands out a stored line only after
 * IsSendableHeaderLine accepts it.
 */
#include "net/HeaderTokens.h"

#include "net/BuiltInTokens.h"
#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
#include "text/TextRoutines.h"
#include "platform/Pacer.h"

namespace brisvane {
namespace {

// Maps each request kind to its slot among the first four token lines; slot 4, the search session
// value, is never returned here, and the final return covers an out-of-range enum value.
std::size_t TokenIndex(RequestKind kind) {
  switch (kind) {
    case RequestKind::Search:
      return 0;
    case RequestKind::ItemDetail:
      return 1;
    case RequestKind::SellerProfile:
      return 2;
    case RequestKind::SellerItems:
      return 3;
  }
  return 0;
}

}  // namespace

std::string HeaderTokenFile::ExtraHeader(RequestKind kind, std::string_view, std::string_view) {
  const std::string& line = m_tokens[TokenIndex(kind)];
  // A line that fails the check comes back as an empty string instead of going out as a malformed
  // header.
  return IsSendableHeaderLine(line) ? line : std::string();
}

std::optional<FetchResult> HeaderTokenFile::PrepareRun(HttpFetch& http, ScratchFile& scratch,
                                                       Pacer& pacer) {
  // An empty first slot means no token file has been loaded yet in this run.
  if (!m_tokens[0].empty()) return std::nullopt;
  return LoadHeaderTokens(http, scratch, pacer);
}

FetchResult HeaderTokenFile::LoadHeaderTokens(HttpFetch& http, ScratchFile& scratch, Pacer& pacer) {
  scratch.Clear();
  FetchResult r = http.GetToFile(m_url, scratch.Path(), AnswerKind::TokenFile);
  pacer.Pause(std::chrono::milliseconds(1000));
  // A 204 or a redirect page is no token file, however many lines it has.
  if (!r.Succeeded() || r.status != 200) return r;
  std::vector<std::string> lines = scratch.Lines();
  // A file of fewer than five lines leaves every token as it was, so old and new values never mix;
  // lines past the fifth are ignored.
  if (lines.size() < 5) return r;
  for (std::size_t i = 0; i < 5; ++i) m_tokens[i] = lines[i];
  return r;
}

bool IsSendableHeaderLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  // Example: ": x" (colon at 0) and "NoColon" (no colon) are both refused.
  if (colon == 0 || colon == std::string_view::npos) return false;
  const std::string_view name = line.substr(0, colon);
  // RFC 9110 token characters only: no blank before the colon, no other separator.
  for (char c : name) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
      return false;
  }
  for (char c : line.substr(colon + 1)) {
    const auto u = static_cast<unsigned char>(c);
    // Tab is the only control character allowed in the value; a CR or LF would start another
    // header line.
    if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
  }
  for (std::string_view framing : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
    // Equal length plus a match at position 0 makes this a whole-name, case-insensitive
    // comparison: "host" is refused, "Hosts" is not.
    if (name.size() == framing.size() && FindNoCase(name, framing) == 0) return false;
  }
  return true;
}

std::unique_ptr<TokenSource> MakeTokenSource(const ServiceConfig& config) {
  if (config.tokenUrl.empty()) return std::make_unique<BuiltInTokens>();
  return std::make_unique<HeaderTokenFile>(config.tokenUrl);
}

}  // namespace brisvane
