#pragma once
// The last line of `collect`: in the language of the progress lines, naming
// the file written.
#include <filesystem>
#include <string>

#include "run/CollectionWorker.h"

namespace brisvane::cli {

// note: further counts, each starting with "、"; cancelled: the run was
// cancelled, which the line ends by saying.
std::string SummaryLine(const RunSummary& summary, const std::filesystem::path& outputFile,
                        const std::string& note = {}, bool cancelled = false);

}  // namespace brisvane::cli
