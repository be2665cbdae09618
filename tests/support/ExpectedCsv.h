#pragma once
// The recorded file of the four-item run over the test catalog, in either
// encoding; by default in the one a run picks when none is given.
#include <filesystem>
#include <string>

#include "export/CsvFormat.h"
#include "support/FileBytes.h"

namespace brisvane::test {

// The test target defines BRISVANE_E2E_DIR (the folder of the catalog and the
// recorded files).
inline std::string ExpectedFourItems(CsvEncoding encoding = kPlatformCsvEncoding) {
  const char* name =
      encoding == CsvEncoding::Cp932 ? "all-categories-4.csv" : "all-categories-4-utf8.csv";
  return ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / name);
}

}  // namespace brisvane::test
