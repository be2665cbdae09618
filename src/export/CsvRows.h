#pragma once
// Every whole row of a CSV file this program wrote, read back as item
// records: what the workbook is made from; or only their item IDs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "export/CsvFormat.h"
#include "export/ItemRecord.h"

#include "platform/Outcome.h"

namespace brisvane {

// The encoding of a file this program wrote, told by its header line (a
// byte-order mark and the UTF-8 header, or the code page 932 header); nothing
// when the bytes do not begin with either.
std::optional<CsvEncoding> DetectCsvEncoding(std::string_view bytes);

// The rows after the header, as UTF-8. A row cut short at the end of the file
// is left out, as a continued run leaves it out; nothing when the bytes do not
// begin with the header of that encoding.
std::optional<std::vector<ItemRecord>> ReadCsvRows(std::string_view bytes, CsvEncoding encoding);

// The largest CSV file read back (a continued run's, a known-items file, the
// workbook's): far beyond any run's, short of what would exhaust memory.
inline constexpr std::uint64_t kMaxCsvFileBytes = std::uint64_t{1} << 30;

struct CsvFileRows {
  std::vector<ItemRecord> rows;
  CsvEncoding encoding = CsvEncoding::Utf8Bom;  // the file's
};

// The whole rows of the CSV file at path, in whichever encoding it is. Only
// a regular file of at most kMaxCsvFileBytes whose first line is the header
// is read; any other is refused with a cause (unreadable, or not a file of ours).
Result<CsvFileRows> ReadCsvFileRows(const std::filesystem::path& path);

// The item IDs (column 1 of every whole row) of the CSV file at path, in
// whichever encoding it is; refused like ReadCsvFileRows.
Result<std::unordered_set<std::string>> ReadCsvFileIds(const std::filesystem::path& path);

}  // namespace brisvane
