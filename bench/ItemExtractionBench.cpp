// Item export throughput: reading one item answer from its bytes to its 45
// columns (the JSON parse included, as ProcessItem reads it) against the
// former reading of the same answer (the comma scan, then the parse and the
// cross-check of the scan with it), and CSV rows written to a real file, each
// flushed.
//
// Targets: the reading at or below the former scan plus cross-check;
// >= 50,000 CSV rows per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "text/TextRoutines.h"
#include "export/CsvWriter.h"
#include "platform/LockedFile.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"
#include "net/HttpFetch.h"
#include "ScanBaseline.h"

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

// The reading as ProcessItem runs it: the answer parsed, then every column
// read from it by the column table.
void BM_Read(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  const ServiceConfig config;
  for (auto _ : state) {
    const nlohmann::json answer = ParseAnswerJson(line);
    auto reading = ReadItemAnswer(answer, itemId, config);
    if (!reading) state.SkipWithError("no item");
    if (!reading->layoutColumns.empty()) state.SkipWithError("a recorded answer reads as changed");
    benchmark::DoNotOptimize(reading);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

// The former reading: the comma scan of the line (a fresh piece list per
// item, as ProcessItem had) ...
void BM_Scan(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  const ServiceConfig config;
  std::atomic<bool> terminate{false};
  for (auto _ : state) {
    std::vector<std::string> pieces;
    auto record = baseline::ExtractItemFromLine(line, itemId, config, terminate, pieces);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

// ... then the parse, the comparison with the scanned record and the whole texts.
void BM_CrossCheck(benchmark::State& state, const char* itemId) {
  const std::string line = AnswerLine(itemId);
  std::atomic<bool> terminate{false};
  std::vector<std::string> pieces;
  const ItemRecord scanned =
      *baseline::ExtractItemFromLine(line, itemId, ServiceConfig{}, terminate, pieces);
  for (auto _ : state) {
    const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    ItemRecord record = scanned;
    const nlohmann::json* data = ItemData(answer);
    if (!data) state.SkipWithError("no item");
    auto mismatches = baseline::LayoutMismatches(*data, record);
    benchmark::DoNotOptimize(mismatches);
    baseline::TakeWholeTexts(*data, record);
    benchmark::DoNotOptimize(record);
  }
}

void BM_CsvRows(benchmark::State& state) {
  // The widest row: 20 photo URLs and text outside code page 932.
  const ItemRecord record =
      ReadItemAnswer(ParseAnswerJson(AnswerLine("m90000000003")), "m90000000003", ServiceConfig{})
          ->record;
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

// Collects the medians so the run can end with the two readings side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name == "median") m_median[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    std::printf(
        "\nmedian CPU time per item (us; a shared machine stretches wall time): reading from the\n"
        "bytes (parse included) vs the former scan plus cross-check:\n");
    for (const Layout& l : kLayouts) {
      auto r = m_median.find(std::string("Read/") + l.name);
      auto s = m_median.find(std::string("Scan/") + l.name);
      auto c = m_median.find(std::string("CrossCheck/") + l.name);
      if (r == m_median.end() || s == m_median.end() || c == m_median.end()) continue;
      std::printf("  %s layout: reading %.2f us vs scan %.2f us + cross-check %.2f us = %.2f us\n",
                  l.name, r->second / 1000.0, s->second / 1000.0, c->second / 1000.0,
                  (s->second + c->second) / 1000.0);
    }
  }

 private:
  std::map<std::string, double> m_median;
};

}  // namespace

int main(int argc, char** argv) {
  using Bench = void (*)(benchmark::State&, const char*);
  const std::pair<const char*, Bench> kReadings[] = {
      {"Read/", BM_Read}, {"Scan/", BM_Scan}, {"CrossCheck/", BM_CrossCheck}};
  for (const Layout& l : kLayouts) {
    for (const auto& [name, fn] : kReadings) {
      benchmark::RegisterBenchmark((std::string(name) + l.name).c_str(), fn, l.itemId)
          ->Repetitions(9)
          ->Unit(benchmark::kNanosecond);
    }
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
