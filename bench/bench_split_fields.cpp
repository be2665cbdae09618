// SplitFields, the comma split every answer scan rests on, against a JSON
// parse of the same line: a 120-item search page and a large item answer.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimCatalog.h"
#include "text/TextRoutines.h"

namespace {

using namespace brisvane;

constexpr const char* kBase = "https://static.mercdn.net";

// A full result page: the catalog's listings, then generated ones, 120 in all.
std::string SearchLine() {
  auto catalog = sim::Catalog::Load(MARKET_SIM_CATALOG_DIR, 120, false);
  auto body = nlohmann::json::parse(R"({"pageSize":120,"searchCondition":{"categoryId":[0]}})");
  std::string text = catalog->Search(body, sim::SearchLayout::MetaFirst, {}, kBase);
  std::vector<std::string> lines = SplitLines(text);
  auto check = nlohmann::json::parse(lines.at(0));
  if (check["items"].size() != 120) throw std::runtime_error("search page is not full");
  return lines.at(0);
}

// The catalog's largest item answer: 20 photos, 12 comments, a long description.
std::string ItemLine() {
  auto catalog = sim::Catalog::Load(MARKET_SIM_CATALOG_DIR, 0, false);
  auto text = catalog->ItemDetail("m60798190456", kBase);
  if (!text) throw std::runtime_error("missing catalog item");
  return SplitLines(*text).at(0);
}

const std::string& Line(int which) {
  static const std::string search = SearchLine();
  static const std::string item = ItemLine();
  return which == 0 ? search : item;
}

void BM_SplitFields(benchmark::State& state) {
  const std::string& line = Line(static_cast<int>(state.range(0)));
  std::size_t pieces = 0;
  for (auto _ : state) {
    // A fresh list per answer, as the scans have.
    std::vector<std::string> list;
    SplitFields(Trim(line), list);
    pieces = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
  state.counters["bytes"] = static_cast<double>(line.size());
  state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_JsonParse(benchmark::State& state) {
  const std::string& line = Line(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto j = nlohmann::json::parse(line);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
  state.counters["bytes"] = static_cast<double>(line.size());
}

// Argument 0: the search page, 1: the item answer.
BENCHMARK(BM_SplitFields)->ArgName("item")->Arg(0)->Arg(1);
BENCHMARK(BM_JsonParse)->ArgName("item")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
