/*
 * Supplies the extra request header for each kind of request from a token file fetched from a
 * configured URL. MakeTokenSource picks this source when the configuration names a URL and the
 * built-in tokens when it does not. PrepareRun fetches the file only while the first token is
 * empty, and ExtraHeader then hands out the line that belongs to each request kind.
 */
#include "engine/HeaderTokens.h"

#include "engine/BuiltInTokens.h"
#include "engine/ServiceEndpoints.h"
#include "engine/Unicommon.h"
#include "platform/Pacer.h"

namespace brisvane {

// The method and URL are ignored, so each request of a kind gets the same line.
std::string HeaderTokenFile::ExtraHeader(RequestKind kind, std::string_view, std::string_view) {
  switch (kind) {
    case RequestKind::Search: return m_tokens[0];
    case RequestKind::ItemDetail: return m_tokens[1];
    case RequestKind::SellerProfile: return m_tokens[2];
    case RequestKind::SellerItems: return m_tokens[3];
  }
  return {};
}

void HeaderTokenFile::PrepareRun(HttpFetch& http, ScratchFile& scratch, Pacer& pacer) {
  // A file that failed to load leaves the first token empty, so the next run tries again.
  if (m_tokens[0].empty()) LoadHeaderTokens(http, scratch, pacer);
}

void HeaderTokenFile::LoadHeaderTokens(HttpFetch& http, ScratchFile& scratch, Pacer& pacer) {
  scratch.Clear();
  http.GetToFile(m_url, scratch.Path());
  pacer.Pause(std::chrono::milliseconds(1000));
  std::vector<std::string> lines = scratch.Lines();
  // A file with fewer than five lines changes nothing, and the tokens keep their earlier values.
  if (lines.size() < 5) return;
  for (std::size_t i = 0; i < 5; ++i) m_tokens[i] = lines[i];
}

std::unique_ptr<TokenSource> MakeTokenSource(const ServiceConfig& config) {
  if (config.tokenUrl.empty()) return std::make_unique<BuiltInTokens>();
  return std::make_unique<HeaderTokenFile>(config.tokenUrl);
}

}  // namespace brisvane
