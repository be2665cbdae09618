// The reference data's timed paths: the brand rebuild of the whole list from
// the simulator (the fixed 500 ms wait is skipped by a pacer that does not
// sleep, so the figure is everything beyond it), the rebuild of both data sets
// at today's size beyond their download (52,589 brands, 8,784 categories:
// reading, the tree, the writes with the brand keys), the brand lookup on
// that table (a name typed as the user types it, and one that fits none:
// the candidates) and the tree query of the largest top category.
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
#include "refdata/CategoryDataSet.h"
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

constexpr int kTodaysBrands = 52589;
constexpr int kTodaysCategories = 8784;

// A katakana reading made of a number, so that every brand has its own.
std::string Reading(int n) {
  static const char* const kKana[] = {"ア", "カ", "サ", "タ", "ナ", "ハ", "マ", "ヤ", "ラ", "ワ"};
  std::string text;
  for (char digit : std::to_string(n)) text += kKana[digit - '0'];
  return text + "ー";
}

// Brands as the data set has them: a Latin name, the reading beside it.
std::string TodaysBrandDataSet() {
  std::vector<SeedBrand> brands;
  brands.push_back({"ナ", 857, "ナイキ", "NIKE"});
  for (int i = 1; static_cast<int>(brands.size()) < kTodaysBrands - sim::kNewBrands; ++i) {
    brands.push_back({"ア", 100000 + i, Reading(i), "Brand " + std::to_string(i)});
  }
  return sim::BrandDataSetJson(brands);
}

// 22 tops, then tier after tier of children until the count is reached.
std::string TodaysCategoryDataSet() {
  std::vector<DataSetCategory> tree;
  tree.reserve(kTodaysCategories);
  for (int top = 0; top < 22; ++top)
    tree.push_back({top + 1, "大分類" + std::to_string(top), 0, top, 0});
  for (std::size_t parent = 0; static_cast<int>(tree.size()) < kTodaysCategories; ++parent) {
    for (int child = 0; child < 12 && static_cast<int>(tree.size()) < kTodaysCategories; ++child) {
      const long long id = static_cast<long long>(tree.size()) + 1;
      tree.push_back(
          {id, "カテゴリ" + std::to_string(id), tree[parent].level + 1, child, tree[parent].id});
    }
  }
  return sim::CategoryDataSetJson(tree);
}

void BM_TodaysDataSetsBeyondTheDownload(benchmark::State& state) {
  const std::string brands = TodaysBrandDataSet();
  const std::string categories = TodaysCategoryDataSet();
  Folder folder;
  BuildDefaultDatabase(folder.Path() / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  auto db = ReferenceDatabase::Open(folder.Path() / "db" / "bv_data.db");
  for (auto _ : state) {
    const auto read = ReadCategoryDataSet(categories);
    const DataSetTree tree = TreeFromDataSet(read.categories);
    db->ReplaceCategoryTree(tree.top, tree.second, {"bench", ""});
    const BrandListRead list = ReadBrandDataSet(brands);
    const BrandWriteCount written = db->ReplaceBrandTable(list.list.brands, {}, {}, {"bench", ""});
    state.counters["categories"] = static_cast<double>(read.categories.size());
    state.counters["brands"] = written.written;
  }
}
BENCHMARK(BM_TodaysDataSetsBeyondTheDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

// The lookup of the start command on today's table size: range(0) 1 for a
// name typed full-width, 0 for one that fits none (the candidates are made).
void BM_BrandLookupOfTodaysTable(benchmark::State& state) {
  Folder folder;
  BuildDefaultDatabase(folder.Path() / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  {
    auto db = ReferenceDatabase::Open(folder.Path() / "db" / "bv_data.db");
    db->ReplaceBrandTable(ReadBrandDataSet(TodaysBrandDataSet()).list.brands);
  }
  auto db = ReferenceDatabase::Open(folder.Path() / "db" / "bv_data.db");
  const bool known = state.range(0) == 1;
  const std::string typed = known ? "ＮＩＫＥ" : "ブランドX";
  for (auto _ : state) {
    std::string code = db->LookupBrandCode(typed);
    if (code.empty()) benchmark::DoNotOptimize(BrandCandidates(*db, typed));
    if (code.empty() == known) {
      state.SkipWithError("unexpected lookup result");
      break;
    }
  }
}
BENCHMARK(BM_BrandLookupOfTodaysTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
