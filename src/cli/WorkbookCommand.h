#pragma once
// Workbooks from the command line: `to-xlsx`, and the one `collect --xlsx` writes.
#include <filesystem>
#include <string_view>

#include "export/WorkbookWriter.h"

namespace brisvane::cli {

// Writes the workbook of csv into xlsx; on failure names both files and the
// cause on standard error, after who. The outcome tells whether it was written
// and how many cells were cut.
Result<WorkbookWritten> WriteWorkbookReporting(std::string_view who,
                                               const std::filesystem::path& csv,
                                               const std::filesystem::path& xlsx,
                                               std::string_view sheetLabel);

// Names both files and the cause of a workbook that was not written on
// standard error, after who; true when it was written.
bool ReportWorkbookOutcome(std::string_view who, const std::filesystem::path& csv,
                           const std::filesystem::path& xlsx, const Outcome& outcome);

}  // namespace brisvane::cli
