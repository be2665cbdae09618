#pragma once
// Workbooks from the command line: `to-xlsx`, and the one `collect --xlsx` writes.
#include <filesystem>
#include <string_view>

namespace brisvane::cli {

// Writes the workbook of csv into xlsx; on failure names both files and the
// cause on standard error, after who, and returns false.
bool WriteWorkbookReporting(std::string_view who, const std::filesystem::path& csv,
                            const std::filesystem::path& xlsx, std::string_view sheetLabel);

}  // namespace brisvane::cli
