/*
 * Checks that the file's bytes begin with the exact header a CsvWriter writes in the given
 * encoding. It then walks the rows after it for the end of the last whole row and the first-column
 * IDs.
 */
#include "export/CsvResume.h"

#include <sstream>

#include "export/CsvWriter.h"

namespace brisvane {
namespace {

std::string HeaderBytes(CsvEncoding encoding) {
  std::ostringstream out;
  CsvWriter(out, CsvFormat{encoding, false}).WriteHeader();
  return out.str();
}

}  // namespace

CsvContents ScanCsvFile(std::string_view bytes, CsvEncoding encoding) {
  CsvContents contents;
  const std::string header = HeaderBytes(encoding);
  if (!bytes.starts_with(header)) return contents;
  contents.ours = true;
  contents.wholeEnd = header.size();

  // Walks the rows after the header, keeping each row's first field.
  bool quoted = false;
  bool inFirstField = true;
  std::string firstField;
  for (std::size_t i = header.size(); i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '"') {
      // For "a""b" the first quote closes, the doubled one adds '"' and then reopens, giving a"b.
      quoted = !quoted;  // a doubled quote toggles twice
      if (inFirstField && !quoted && i + 1 < bytes.size() && bytes[i + 1] == '"') firstField += '"';
    } else if (quoted) {
      if (inFirstField) firstField += c;
    } else if (c == ',') {
      inFirstField = false;
    } else if (c == '\n' && i > 0 && bytes[i - 1] == '\r') {
      contents.wholeEnd = i + 1;
      if (!firstField.empty()) contents.itemIds.insert(firstField);
      ++contents.rows;
      firstField.clear();
      inFirstField = true;
    }
  }
  return contents;
}

}  // namespace brisvane
