/*
 * Reads the CSV encoding and the formula guard from the Config section of the settings file.
 */
#include "export/CsvFormat.h"

#include <string>

#include "text/TextRoutines.h"
#include "platform/ProfileFile.h"

namespace brisvane {

std::optional<CsvEncoding> ParseCsvEncoding(std::string_view name) {
  const std::string_view text = Trim(name);
  const auto is = [text](std::string_view what) {
    // Trimmed and matched whole with letter case ignored: " UTF8 " is accepted, "utf-16" is not.
    return text.size() == what.size() && FindNoCase(text, what) == 0;
  };
  if (is("cp932") || is("shift_jis") || is("sjis")) return CsvEncoding::Cp932;
  if (is("utf-8") || is("utf8")) return CsvEncoding::Utf8Bom;
  return std::nullopt;
}

std::optional<CsvEncoding> CsvEncodingFromSettings(const ProfileFile& settings) {
  return ParseCsvEncoding(settings.Read("Config", "Encoding"));
}

CsvFormat CsvFormatFromSettings(const ProfileFile& settings) {
  CsvFormat format;
  format.encoding = CsvEncodingFromSettings(settings).value_or(kPlatformCsvEncoding);
  // Only 1 turns the guard on; a missing key reads as 0.
  format.formulaGuard = settings.ReadInt("Config", "FormulaGuard", 0) == 1;
  return format;
}

}  // namespace brisvane
