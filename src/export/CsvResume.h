#pragma once
// Reading back a CSV file this program wrote, so that a run can continue it:
// where its last whole row ends and which items it already holds.
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <string>

#include "export/CsvFormat.h"

namespace brisvane {

struct CsvContents {
  bool ours = false;                        // begins with the header line of the format's encoding
  std::uint64_t wholeEnd = 0;               // bytes up to the end of the last whole row
  std::unordered_set<std::string> itemIds;  // column 1 of every whole row
  int rows = 0;
};

// bytes: the file as it is. A row is whole when its line end lies outside
// quotes; what follows the last whole row (a row cut short) is not counted.
CsvContents ScanCsvFile(std::string_view bytes, CsvEncoding encoding);

}  // namespace brisvane
