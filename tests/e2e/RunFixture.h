#pragma once
// One collection run against a simulator serving the small catalog of this
// folder, with a recording pacer and host instead of the window.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/FileBytes.h"
#include "net/HeaderTokens.h"
#include "run/CollectionWorker.h"
#include "support/RecordingHost.h"
#include "support/RecordingPacer.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"

namespace brisvane::test {

inline std::filesystem::path E2eDir() { return std::filesystem::path(BRISVANE_E2E_DIR); }

inline sim::MarketSimOptions E2eSimOptions() {
  sim::MarketSimOptions options;
  options.catalogDir = E2eDir() / "catalog";
  return options;
}

struct RunOutcome {
  std::optional<RunResult> resultCode;
  std::string csv;  // the file's bytes (the message when the files could not be opened)
  RunSummary summary;
};

class RunFixture {
 public:
  explicit RunFixture(sim::MarketSimOptions options = E2eSimOptions(),
                      Transport transport = Transport::Http)
      : sim(transport, std::move(options)), config(sim.Config()) {}

  RunOutcome Run(SearchConditions c) {
    if (c.outputPath.empty()) c.outputPath = (dir / "out.csv").string();
    Result<RunFiles> opened = OpenRunFiles(dir.Path(), c.outputPath, start, format.encoding);
    if (!opened) return {std::nullopt, opened.Cause(), {}};
    CollectionWorker worker(
        WorkerSetup{config, c, std::move(*opened), *tokens, host, pacer, format});
    current = &worker;
    worker.Start();
    worker.Join();
    current = nullptr;
    return {worker.ResultCode(), ReadBytes(c.outputPath), worker.Summary()};
  }

  SimServer sim;
  TempDir dir;
  ServiceConfig config;
  std::unique_ptr<TokenSource> tokens = std::make_unique<NoTokens>();
  RecordingPacer pacer;
  RecordingHost host;
  CsvFormat format;
  OutputStart start = OutputStart::Replace;
  CollectionWorker* current = nullptr;  // the running worker, for cancelling from the host
};

}  // namespace brisvane::test
