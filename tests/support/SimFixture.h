#pragma once
// One market simulator per test on a free loopback port, stopped when it goes
// out of scope. Over HTTPS it serves a certificate made for this test, and
// Config() trusts exactly that certificate.
#include <filesystem>
#include <string>

#include "MarketSim.h"
#include "net/ServiceEndpoints.h"
#include "support/TempDir.h"

namespace brisvane::test {

// The catalog committed with the simulator.
std::filesystem::path SimCatalogDir();

// Options on the committed catalog (meta-first layout).
sim::MarketSimOptions DefaultSimOptions();

enum class Transport { Http, Https };

class SimServer {
 public:
  explicit SimServer(Transport transport = Transport::Http,
                     sim::MarketSimOptions options = DefaultSimOptions());
  explicit SimServer(sim::MarketSimOptions options)
      : SimServer(Transport::Http, std::move(options)) {}

  sim::MarketSim& Sim() { return m_sim; }
  const sim::MarketSim& Sim() const { return m_sim; }
  sim::MarketSim* operator->() { return &m_sim; }
  const sim::MarketSim* operator->() const { return &m_sim; }
  std::string BaseUrl() const { return m_sim.BaseUrl(); }
  // The certificate clients must trust (empty over plain HTTP).
  const std::filesystem::path& CaFile() const { return m_caFile; }

  // API and category-page hosts at the simulator; the item-page host keeps its
  // real address (it is only written into CSV files and Referer lines). No
  // TokenUrl: set it to TokenUrl() where a test wants the token file.
  ServiceConfig Config() const;
  std::string TokenUrl() const { return BaseUrl() + "/zzbvkey.txt"; }

 private:
  static sim::MarketSimOptions WithTls(sim::MarketSimOptions options, Transport transport,
                                       const TempDir& dir, std::filesystem::path& caFile);

  TempDir m_dir;
  std::filesystem::path m_caFile;
  sim::MarketSim m_sim;
};

}  // namespace brisvane::test
