#pragma once
// How the CSV file is written, beyond its fixed layout: the encoding, and
// whether values that a spreadsheet would run as a formula are defused.
#include <optional>
#include <string_view>

namespace brisvane {

class ProfileFile;

enum class CsvEncoding {
  Cp932,    // code page 932; a character it cannot hold becomes '?'
  Utf8Bom,  // UTF-8 after a byte-order mark: every character kept
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The encoding of a new file for which none is given: what the platform's
// spreadsheet opens directly. Windows keeps code page 932, as it always had;
// elsewhere UTF-8 with a byte-order mark, which LibreOffice and Excel both
// read right without asking.
#ifdef _WIN32
inline constexpr CsvEncoding kPlatformCsvEncoding = CsvEncoding::Cp932;
#else
inline constexpr CsvEncoding kPlatformCsvEncoding = CsvEncoding::Utf8Bom;
#endif

struct CsvFormat {
  CsvEncoding encoding = CsvEncoding::Cp932;
  bool formulaGuard = false;  // a leading apostrophe before = + - @ tab CR
};

// "cp932" (also "shift_jis", "sjis") or "utf-8" (also "utf8"), letter case
// ignored; nothing for any other.
std::optional<CsvEncoding> ParseCsvEncoding(std::string_view name);

// The key Encoding of section Config: nothing when it is missing or holds a
// value the program does not know (the run then picks the encoding).
std::optional<CsvEncoding> CsvEncodingFromSettings(const ProfileFile& settings);

// The keys Encoding and FormulaGuard of section Config; without a known
// Encoding, the platform's.
CsvFormat CsvFormatFromSettings(const ProfileFile& settings);

}  // namespace brisvane
