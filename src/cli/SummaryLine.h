#pragma once
// The last line of `collect`: in the language of the progress lines, naming
// the file written.
#include <filesystem>
#include <string>

#include "engine/Unithread.h"

namespace brisvane::cli {

std::string SummaryLine(const RunSummary& summary, const std::filesystem::path& outputFile);

}  // namespace brisvane::cli
