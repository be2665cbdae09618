// Item export throughput: extracting one item answer (split + key rules, no
// network, no pauses) against a JSON parse of the same line, the layout
// cross-check of an item (the answer parsed once, where it used to be only
// validated, then compared with the scan and its texts taken whole), and CSV
// rows written to a real file, each flushed.
//
// Targets: median extraction <= 50 us per item and >= 2x faster than the JSON
// parse; cross-check <= 200 us per item; >= 50,000 CSV rows per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "text/TextRoutines.h"
#include "export/CsvWriter.h"
#include "platform/LockedFile.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"

namespace {

using namespace brisvane;

struct Layout {
  const char* name;
  const char* itemId;
};

constexpr Layout kLayouts[] = {
    {"2022", "m90000000001"},
    {"2023", "m90000000002"},
    {"2026", "m90000000003"},
};

std::string AnswerLine(const char* itemId) {
  std::ifstream in(std::string(BRISVANE_CATALOG_DIR) + "/items/" + itemId + ".json",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReplaceAll(text, "{{BASE}}", "https://static.mercdn.net");
  std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) throw std::runtime_error(std::string("missing fixture ") + itemId);
  return lines.front();
}

void BM_Extract(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  const ServiceConfig config;
  std::atomic<bool> terminate{false};
  for (auto _ : state) {
    // A fresh piece list per item, as ProcessItem has.
    std::vector<std::string> pieces;
    auto record = ExtractItemFromLine(line, itemId, config, terminate, pieces);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

void BM_JsonParse(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(line);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

// What validating the answer cost before: a parse without a tree.
void BM_JsonAccept(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(line));
}

// The cross-check as ProcessItem runs it: the one parse (which is also the
// validation), the comparison with the scanned record and the whole texts.
void BM_CrossCheck(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  std::atomic<bool> terminate{false};
  std::vector<std::string> pieces;
  const ItemRecord scanned = *ExtractItemFromLine(line, itemId, ServiceConfig{}, terminate, pieces);
  for (auto _ : state) {
    const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    ItemRecord record = scanned;
    const nlohmann::json* data = ItemData(answer);
    if (!data) state.SkipWithError("no item");
    auto mismatches = LayoutMismatches(*data, record);
    if (!mismatches.empty()) state.SkipWithError("a recorded answer reads as changed");
    TakeWholeTexts(*data, record);
    benchmark::DoNotOptimize(record);
  }
}

void BM_CsvRows(benchmark::State& state) {
  std::atomic<bool> terminate{false};
  std::vector<std::string> pieces;
  // The widest row: 20 photo URLs and text outside code page 932.
  const ItemRecord record = *ExtractItemFromLine(AnswerLine("m90000000003"), "m90000000003",
                                                 ServiceConfig{}, terminate, pieces);
  const auto path =
      std::filesystem::temp_directory_path() / ("bv-bench-" + std::to_string(::getpid()) + ".csv");
  LockedFile file = LockedFile::OpenExisting(path);
  CsvWriter csv(file);
  csv.WriteHeader();
  int64_t sinceOpen = 0;
  for (auto _ : state) {
    if (++sinceOpen == 20000) {  // keep the file small
      state.PauseTiming();
      file.CutTo(0);
      sinceOpen = 0;
      state.ResumeTiming();
    }
    if (!csv.WriteRow(record)) state.SkipWithError("write failed");
  }
  file.Close();
  std::filesystem::remove(path);
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Collects the medians so the run can end with the extraction/JSON ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name == "median")
        m_median[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    std::printf("\nmedian per item (us), extraction vs nlohmann::json parse of the same line:\n");
    for (const Layout& l : kLayouts) {
      auto e = m_median.find(std::string("Extract/") + l.name);
      auto j = m_median.find(std::string("JsonParse/") + l.name);
      if (e == m_median.end() || j == m_median.end()) continue;
      std::printf("  %s layout: %.2f us vs %.2f us  -> %.2fx faster\n", l.name, e->second / 1000.0,
                  j->second / 1000.0, j->second / e->second);
    }
    std::printf(
        "\nmedian per item (us): extraction, cross-check (target <= 200), of which beyond the\n"
        "validation that ran before anyway (accept):\n");
    for (const Layout& l : kLayouts) {
      auto e = m_median.find(std::string("Extract/") + l.name);
      auto c = m_median.find(std::string("CrossCheck/") + l.name);
      auto a = m_median.find(std::string("JsonAccept/") + l.name);
      if (e == m_median.end() || c == m_median.end() || a == m_median.end()) continue;
      std::printf(
          "  %s layout: extraction %.2f us, cross-check %.2f us, beyond validation %.2f us\n",
          l.name, e->second / 1000.0, c->second / 1000.0, (c->second - a->second) / 1000.0);
    }
  }

 private:
  std::map<std::string, double> m_median;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Layout& l : kLayouts) {
    benchmark::RegisterBenchmark((std::string("Extract/") + l.name).c_str(), BM_Extract, l.itemId)
        ->Repetitions(9)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("JsonParse/") + l.name).c_str(), BM_JsonParse,
                                 l.itemId)
        ->Repetitions(9)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("JsonAccept/") + l.name).c_str(), BM_JsonAccept,
                                 l.itemId)
        ->Repetitions(9)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("CrossCheck/") + l.name).c_str(), BM_CrossCheck,
                                 l.itemId)
        ->Repetitions(9)
        ->Unit(benchmark::kNanosecond);
  }
  // Real time: the file writes are part of the cost.
  benchmark::RegisterBenchmark("CsvRows", BM_CsvRows)
      ->Repetitions(5)
      ->UseRealTime()
      ->Unit(benchmark::kNanosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
