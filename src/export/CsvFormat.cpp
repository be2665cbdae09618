#include "export/CsvFormat.h"

#include <string>

#include "text/TextRoutines.h"
#include "platform/ProfileFile.h"

namespace brisvane {

std::optional<CsvEncoding> ParseCsvEncoding(std::string_view name) {
  const std::string_view text = Trim(name);
  const auto is = [text](std::string_view what) {
    return text.size() == what.size() && FindNoCase(text, what) == 0;
  };
  if (is("cp932") || is("shift_jis") || is("sjis")) return CsvEncoding::Cp932;
  if (is("utf-8") || is("utf8")) return CsvEncoding::Utf8Bom;
  return std::nullopt;
}

CsvFormat CsvFormatFromSettings(const ProfileFile& settings) {
  CsvFormat format;
  format.encoding = ParseCsvEncoding(settings.Read("Config", "Encoding")).value_or(CsvEncoding::Cp932);
  format.formulaGuard = settings.ReadInt("Config", "FormulaGuard", 0) == 1;
  return format;
}

}  // namespace brisvane
