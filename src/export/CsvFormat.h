#pragma once
// How the CSV file is written, beyond its fixed layout: the encoding, and
// whether values that a spreadsheet would run as a formula are defused. The
// defaults write what the program always wrote.
#include <optional>
#include <string_view>

namespace brisvane {

class ProfileFile;

enum class CsvEncoding {
  Cp932,    // code page 932; a character it cannot hold becomes '?'
  Utf8Bom,  // UTF-8 after a byte-order mark: every character kept
};

struct CsvFormat {
  CsvEncoding encoding = CsvEncoding::Cp932;
  bool formulaGuard = false;  // a leading apostrophe before = + - @ tab CR
};

// "cp932" (also "shift_jis", "sjis") or "utf-8" (also "utf8"), letter case
// ignored; nothing for any other.
std::optional<CsvEncoding> ParseCsvEncoding(std::string_view name);

// The keys Encoding and FormulaGuard of section Config; a value the program
// does not know keeps the default.
CsvFormat CsvFormatFromSettings(const ProfileFile& settings);

}  // namespace brisvane
