#include "export/CsvRows.h"

#include "export/CsvResume.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

namespace brisvane {
namespace {

// One line's fields, split on commas outside quotes, quotes undone. Code page
// 932 never uses a quote, comma or line end as the second byte of a
// character, so the split is the same before and after decoding.
std::vector<std::string> SplitRow(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

std::optional<CsvEncoding> DetectCsvEncoding(std::string_view bytes) {
  for (CsvEncoding encoding : {CsvEncoding::Utf8Bom, CsvEncoding::Cp932}) {
    if (ScanCsvFile(bytes.substr(0, 4096), encoding).ours) return encoding;
  }
  return std::nullopt;
}

std::optional<std::vector<ItemRecord>> ReadCsvRows(std::string_view bytes, CsvEncoding encoding) {
  const CsvContents contents = ScanCsvFile(bytes, encoding);
  if (!contents.ours) return std::nullopt;

  // The header ends with the first line end; ScanCsvFile vouched for it.
  std::size_t at = bytes.find("\r\n") + 2;
  const std::size_t end = static_cast<std::size_t>(contents.wholeEnd);
  std::vector<ItemRecord> rows;
  while (at < end) {
    // The row's end: the first CR LF outside quotes.
    bool quoted = false;
    std::size_t i = at;
    for (; i + 1 < end; ++i) {
      if (bytes[i] == '"') quoted = !quoted;
      if (!quoted && bytes[i] == '\r' && bytes[i + 1] == '\n') break;
    }
    std::vector<std::string> fields = SplitRow(bytes.substr(at, i - at));
    ItemRecord record;
    for (std::size_t f = 0; f < fields.size() && f < kItemColumns; ++f) {
      record.fields[f] =
          encoding == CsvEncoding::Cp932 ? Cp932ToUtf8(fields[f]) : std::move(fields[f]);
    }
    rows.push_back(std::move(record));
    at = i + 2;
  }
  return rows;
}

namespace {

// A CSV file's bytes and encoding; the cause when it cannot be read or is
// not a file this program wrote.
struct CsvFileBytes {
  std::string bytes;
  std::optional<CsvEncoding> encoding;
  std::string cause;
};

constexpr const char* kNotOurs =
    "このプログラムが書いたCSVファイルではありません（1行目が見出し行と違います）";

CsvFileBytes ReadCsvFile(const std::filesystem::path& path) {
  CsvFileBytes file;
  InputRead read = ReadInputFile(path, kMaxCsvFileBytes, [](std::string_view head) {
    return DetectCsvEncoding(head).has_value();
  });
  if (read.problem == InputProblem::NotOurs) {
    file.cause = kNotOurs;
    return file;
  }
  if (!read.Ok()) {
    file.cause = InputProblemText(read.problem);
    return file;
  }
  file.bytes = std::move(read.bytes);
  file.encoding = DetectCsvEncoding(file.bytes);
  if (!file.encoding) file.cause = kNotOurs;
  return file;
}

}  // namespace

Result<CsvFileRows> ReadCsvFileRows(const std::filesystem::path& path) {
  const CsvFileBytes file = ReadCsvFile(path);
  std::optional<std::vector<ItemRecord>> rows;
  if (file.encoding) rows = ReadCsvRows(file.bytes, *file.encoding);
  if (!rows) return Failure{file.cause.empty() ? kNotOurs : file.cause};
  return CsvFileRows{std::move(*rows), *file.encoding};
}

Result<std::unordered_set<std::string>> ReadCsvFileIds(const std::filesystem::path& path) {
  CsvFileBytes file = ReadCsvFile(path);
  if (!file.encoding) return Failure{std::move(file.cause)};
  return std::move(ScanCsvFile(file.bytes, *file.encoding).itemIds);
}

}  // namespace brisvane
