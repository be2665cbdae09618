// The workbook of arbitrary rows: the input's lines are rows, its tabs part
// the columns (a CSV file of ours is read as such). Every workbook must be
// written.
#include "FuzzSupport.h"
#include "export/CsvRows.h"
#include "export/WorkbookWriter.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const std::string_view bytes = fuzz::Text(data, size);
  std::vector<ItemRecord> rows;
  if (const auto encoding = DetectCsvEncoding(bytes)) {
    rows = ReadCsvRows(bytes, *encoding).value_or(std::vector<ItemRecord>{});
  } else {
    for (const std::string& line : SplitLines(bytes)) {
      ItemRecord& record = rows.emplace_back();
      std::size_t column = 0;
      for (std::size_t start = 0; column < kItemColumns; ++column) {
        const std::size_t tab = line.find('\t', start);
        record.fields[column] = line.substr(start, tab - start);
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
    }
  }
  const std::string sheet = rows.empty() ? std::string() : rows.front()[col::ItemId];
  const Result<WorkbookWritten> outcome =
      WriteWorkbook(fuzz::OwnFolder() / "rows.xlsx", sheet, rows);
  if (!outcome) std::abort();
  return 0;
}
