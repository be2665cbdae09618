/*
 * Builds the test simulator. Over HTTPS, WithTls writes a self-signed certificate into the
 * server's own temporary folder before the simulator is made. Config points the API and category
 * hosts at it and trusts that certificate.
 */
#include "support/SimFixture.h"

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

#include "SelfSignedCert.h"

namespace brisvane::test {

std::filesystem::path SimCatalogDir() { return MARKET_SIM_CATALOG_DIR; }

sim::MarketSimOptions DefaultSimOptions() {
  sim::MarketSimOptions o;
  o.catalogDir = SimCatalogDir();
  return o;
}

sim::MarketSimOptions SimServer::WithTls(sim::MarketSimOptions options, Transport transport,
                                         const TempDir& dir, std::filesystem::path& caFile) {
  if (transport == Transport::Https) {
    sim::TlsFiles files = sim::MakeSelfSignedCert(dir.Path());
    options.certFile = files.certFile;
    options.keyFile = files.keyFile;
    caFile = files.certFile;
  }
  return options;
}

SimServer::SimServer(Transport transport, sim::MarketSimOptions options)
    : m_sim(WithTls(std::move(options), transport, m_dir, m_caFile)) {
  m_sim.Start();
}

ServiceConfig SimServer::Config() const {
  ServiceConfig c;
  c.apiBase = BaseUrl();
  c.categoryPageBase = BaseUrl();
  c.caFile = m_caFile.string();
  // rfind from position 0 checks only the prefix.
  c.allowPlainHttp = BaseUrl().rfind("http://", 0) == 0;
  return c;
}

}  // namespace brisvane::test
