// The reference data's two timed paths: the brand rebuild of the whole list
// from the simulator (the fixed 500 ms wait is skipped by a pacer that does
// not sleep, so the figure is everything beyond it) and the tree query of the
// largest top category.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "MarketSim.h"
#include "ReferenceRoutes.h"
#include "net/DpopProof.h"
#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
#include "platform/Pacer.h"
#include "refdata/BrandRebuild.h"
#include "refdata/DefaultContent.h"

namespace {

using namespace brisvane;

class NoWait final : public Pacer {
 public:
  void Pause(std::chrono::milliseconds) override {}
};

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    std::filesystem::create_directories(m_path / "db");
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

void BM_BrandRebuildFromSimulator(benchmark::State& state) {
  sim::MarketSim server(sim::MarketSimOptions{});
  sim::AddReferenceRoutes(server, {BRISVANE_SEED_DIR, true});
  server.Start();
  Folder folder;
  BuildDefaultDatabase(folder.Path() / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  auto db = ReferenceDatabase::Open(folder.Path() / "db" / "bv_data.db");

  ServiceConfig config;
  config.apiBase = server.BaseUrl();
  config.allowPlainHttp = true;
  NoWait pacer;
  HttpFetch fetch(config, pacer);
  ScratchFile scratch(folder.Path() / "db" / "tmp.dat");
  DpopProof proofs;
  int shown = 0;
  RebuildContext context{config, fetch,  scratch,
                         pacer,  proofs, [&shown](const std::string&) { ++shown; }};
  for (auto _ : state) {
    RebuildResult result = RebuildBrandTable(*db, context);
    if (result.outcome != RebuildOutcome::Replaced) {
      state.SkipWithError("rebuild did not replace the table");
      break;
    }
    state.counters["brands"] = result.rows;
  }
  server.Stop();
}
BENCHMARK(BM_BrandRebuildFromSimulator)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeQueryOfLargestTopCategory(benchmark::State& state) {
  Folder folder;
  BuildDefaultDatabase(folder.Path() / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  auto db = ReferenceDatabase::Open(folder.Path() / "db" / "bv_data.db");
  int largest = 1;
  std::size_t most = 0;
  for (int top = 1; top < static_cast<int>(db->TopCategoryNames().size()); ++top) {
    std::size_t rows = db->CategoryTreeRows(top).size();
    if (rows > most) {
      most = rows;
      largest = top;
    }
  }
  for (auto _ : state) {
    auto rows = db->CategoryTreeRows(largest);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(most);
  state.counters["top"] = largest;
}
BENCHMARK(BM_TreeQueryOfLargestTopCategory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
