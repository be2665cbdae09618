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

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "brisvane-test-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(rd() % 1000000);
    std::error_code ec;
    if (std::filesystem::create_directory(base / name, ec)) {
      m_path = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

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
  c.allowPlainHttp = BaseUrl().rfind("http://", 0) == 0;
  return c;
}

}  // namespace brisvane::test
