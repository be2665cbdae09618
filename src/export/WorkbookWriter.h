#pragma once
// The run's rows as an Excel workbook beside the CSV file. The CSV stays the
// run's durable record; the workbook is made from it at the end of a run, so
// that a spreadsheet shows every cell as the marketplace gave it: counts as
// numbers, everything else as text that never turns into a number or a date.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/ItemRecord.h"
#include "platform/Outcome.h"

namespace brisvane {

// What a written workbook holds besides the rows.
struct WorkbookWritten {
  // Rows read back from a code page 932 file (characters it could not hold
  // are "?" there, and so in the workbook).
  std::size_t rowsFromCp932 = 0;
  int cutCells = 0;  // cells whose text was longer than a cell holds, cut with 「…」
};

// The sheet's name for a category label: the characters a sheet name cannot
// hold replaced by their full-width forms, at most 31 characters; 「商品一覧」
// for an empty label.
std::string WorkbookSheetName(std::string_view label);

// Whether a file's first bytes are those of a workbook (a ZIP archive): a
// file that is not one is never written over.
bool IsWorkbookHead(std::string_view head);

// FILE.csv → FILE.xlsx (any other extension is replaced the same way).
std::filesystem::path WorkbookPathFor(const std::filesystem::path& csvPath);

// Writes rows (UTF-8) under the header row into path, replacing a file there
// only when the new workbook is whole. The CSV keeps what the site sent; the
// workbook gets what its XML may hold: a character XML forbids (or a byte
// that is no UTF-8) as U+FFFD, and a text longer than a cell holds (32,767
// characters) cut with 「…」 at its end, counted in cutCells.
Result<WorkbookWritten> WriteWorkbook(const std::filesystem::path& path, std::string_view sheetName,
                                      const std::vector<ItemRecord>& rows);

// The whole rows of a CSV file this program wrote (either encoding) as a
// workbook at xlsxPath. A file that is not one of ours is refused with a cause.
Result<WorkbookWritten> WriteWorkbookFromCsv(const std::filesystem::path& csvPath,
                                             const std::filesystem::path& xlsxPath,
                                             std::string_view sheetName);

// The workbook of a run that wrote runRows into the CSV file at csvPath: the
// rows the file held before the run read back from it, then the run's own
// rows as they were before encoding, so that the workbook keeps every
// character a code page 932 file could not hold.
Result<WorkbookWritten> WriteWorkbookOfRun(const std::filesystem::path& csvPath,
                                           const std::filesystem::path& xlsxPath,
                                           std::string_view sheetName,
                                           const std::vector<ItemRecord>& runRows);

// The log's line about a workbook whose earlier rows came from a code page
// 932 file; empty when there were none.
std::string WorkbookCp932Note(const WorkbookWritten& workbook);

}  // namespace brisvane
