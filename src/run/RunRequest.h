#pragma once
// One collection run asked for: its conditions, its CSV file and how that
// file starts. Opening the request yields what the worker's setup needs, or
// the refusal the user is told. The window and the command line both start a
// run through it; each shows a refusal its own way.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "export/CsvFormat.h"
#include "platform/Outcome.h"
#include "run/CollectionWorker.h"
#include "run/RunFiles.h"
#include "run/SearchConditions.h"

namespace brisvane {

struct RunRequest {
  SearchConditions conditions;  // conditions.outputPath names the CSV file
  OutputStart start = OutputStart::Replace;
  std::optional<CsvEncoding> encoding;  // the one the user gave, if any
  CsvFormat format;                     // its encoding is chosen on opening
};

// A run whose files are open and locked, ready for its worker.
struct OpenedRun {
  SearchConditions conditions;
  RunFiles files;
  CsvFormat format;  // in the file's encoding: a continued file keeps its own
  // The items the file held before this run: the report's rows are the others.
  std::unordered_set<std::string> writtenBefore;

  // The worker's setup; the files move into it.
  WorkerSetup Setup(const ServiceConfig& config, TokenSource& tokens, RunHost& host, Pacer& pacer,
                    std::unordered_set<std::string> knownIds = {}) &&;
};

// Opens the run's files (scratch file in dbFolder); a refusal names the file
// and the cause, with the system's own words when a file could not be opened.
Result<OpenedRun> OpenRun(RunRequest request, const std::filesystem::path& dbFolder);

}  // namespace brisvane
