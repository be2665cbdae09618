#include "export/WorkbookWriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <system_error>

#include <xlsxwriter.h>

#include "export/CsvRows.h"
#include "export/ItemColumns.h"
#include "platform/PathText.h"
#include "text/DisplayWidth.h"
#include "text/Utf8.h"

namespace brisvane {
namespace {

// What the file format allows: a cell's text, links per sheet, a link's length.
constexpr std::size_t kMaxCellChars = 32767;
constexpr int kMaxLinks = 65530;
constexpr std::size_t kMaxLinkLength = 2079;
constexpr std::size_t kMaxSheetNameChars = 31;

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// Whether XML 1.0 allows the character in text: tab, line ends, and the
// ranges without the other C0 controls, the surrogates, U+FFFE and U+FFFF.
bool XmlAllows(char32_t cp) {
  return cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // 「…」

// The text as a cell's XML may hold it: every character XML forbids, and
// every byte that is not part of well-formed UTF-8, becomes U+FFFD. Then no
// longer than kMaxCellChars (counted as a spreadsheet counts, in UTF-16
// units): a longer text keeps what fits before a closing 「…」, and cut says so.
std::string CellText(std::string_view text, bool& cut) {
  std::string out;
  out.reserve(text.size());
  std::size_t units = 0;
  cut = false;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char at = Utf8CharAt(text, i);
    std::string_view piece = kReplacement;
    std::size_t pieceUnits = 1;
    if (at.wellFormed && XmlAllows(at.code)) {
      piece = text.substr(i, at.size);
      pieceUnits = at.code >= 0x10000 ? 2 : 1;
    }
    i += at.size;
    if (units + pieceUnits > kMaxCellChars - 1 &&
        (units + pieceUnits > kMaxCellChars || i < text.size())) {
      // Room for the ellipsis only when something is left out.
      cut = true;
      out += kEllipsis;
      return out;
    }
    out += piece;
    units += pieceUnits;
  }
  return out;
}

// The first max characters of UTF-8 text, never cutting a character apart.
std::string_view FirstChars(std::string_view text, std::size_t max) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < max; ++n) i += Utf8CharAt(text, i).size;
  return text.substr(0, i);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 15 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsWebAddress(std::string_view text) {
  return (text.starts_with("https://") || text.starts_with("http://")) &&
         text.size() <= kMaxLinkLength;
}

// Width of each column: the widest of its header and its first rows, within
// reason, so a long description does not push everything off screen.
void SetColumnWidths(lxw_worksheet* sheet, const std::vector<ItemRecord>& rows) {
  constexpr std::size_t kRowsMeasured = 200;
  for (int column = 1; column <= static_cast<int>(kItemColumns); ++column) {
    int width = DisplayWidth(CsvHeaderTexts()[static_cast<std::size_t>(column - 1)]) + 2;
    for (std::size_t r = 0; r < rows.size() && r < kRowsMeasured; ++r) {
      width = std::max(width, DisplayWidth(FirstChars(rows[r][column], 80)) + 1);
    }
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    worksheet_set_column(sheet, c, c, std::clamp(width, 6, 50), nullptr);
  }
}

std::string ErrorText(lxw_error error) { return lxw_strerror(error); }

}  // namespace

std::string WorkbookSheetName(std::string_view label) {
  if (label.empty()) return "商品一覧";
  // The characters a sheet name cannot hold, and their full-width forms.
  static constexpr std::array<std::pair<char, std::string_view>, 7> kReplaced = {
      {{'[', "［"}, {']', "］"}, {':', "："}, {'*', "＊"}, {'?', "？"}, {'/', "／"}, {'\\', "＼"}}};
  std::string name;
  for (char c : label) {
    auto hit = std::find_if(kReplaced.begin(), kReplaced.end(),
                            [c](const auto& r) { return r.first == c; });
    if (hit != kReplaced.end()) {
      name += hit->second;
    } else {
      name += c;
    }
  }
  // A name may neither begin nor end with an apostrophe.
  if (name.front() == '\'') name.front() = '_';
  name = std::string(FirstChars(name, kMaxSheetNameChars));
  if (name.back() == '\'') name.back() = '_';
  return name;
}

bool IsWorkbookHead(std::string_view head) { return head.starts_with("PK\x03\x04"); }

std::filesystem::path WorkbookPathFor(const std::filesystem::path& csvPath) {
  std::filesystem::path path = csvPath;
  return path.replace_extension(".xlsx");
}

Result<WorkbookWritten> WriteWorkbook(const std::filesystem::path& path, std::string_view sheetName,
                                      const std::vector<ItemRecord>& rows) {
  // Written beside the target under a name of its own, then renamed: an
  // existing workbook is replaced only by a whole one.
  std::filesystem::path partial = path;
  partial += ".part";
  const std::string partialText = PathToUtf8(partial);
  // The library's own scratch files go to the system's temporary folder.
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;

  WorkbookWritten outcome;
  std::string cause;
  {
    WorkbookHandle workbook(workbook_new_opt(partialText.c_str(), &options));
    if (!workbook) return Failure{"the workbook could not be started"};
    bool nameCut = false;
    const std::string name = WorkbookSheetName(CellText(sheetName, nameCut));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), name.c_str());
    if (!sheet) sheet = workbook_add_worksheet(workbook.get(), nullptr);
    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    lxw_format* link = workbook_add_format(workbook.get());
    format_set_underline(link, LXW_UNDERLINE_SINGLE);
    format_set_font_color(link, LXW_COLOR_BLUE);

    for (int column = 1; column <= static_cast<int>(kItemColumns); ++column) {
      const std::string text(CsvHeaderTexts()[static_cast<std::size_t>(column - 1)]);
      worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column - 1), text.c_str(), header);
    }
    int links = 0;
    lxw_row_t row = 1;
    for (const ItemRecord& record : rows) {
      for (int column = 1; column <= static_cast<int>(kItemColumns); ++column) {
        if (record[column].empty()) continue;
        bool cut = false;
        const std::string value = CellText(record[column], cut);
        outcome.cutCells += cut ? 1 : 0;
        const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
        // Counts are numbers, so they sum and sort; addresses are links.
        const CellType type = ColumnAt(column).cell;
        if (type == CellType::Number && AllDigits(value)) {
          worksheet_write_number(sheet, row, c, std::stod(value), nullptr);
          continue;
        }
        if (type == CellType::Link && IsWebAddress(value) && links < kMaxLinks &&
            worksheet_write_url(sheet, row, c, value.c_str(), link) == LXW_NO_ERROR) {
          ++links;
          continue;
        }
        // Text stays text: a size "02" or a date-like "1/2" is shown as given.
        worksheet_write_string(sheet, row, c, value.c_str(), nullptr);
      }
      ++row;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows.size()),
                         static_cast<lxw_col_t>(kItemColumns - 1));
    SetColumnWidths(sheet, rows);

    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) cause = ErrorText(closed);
  }
  std::error_code ec;
  if (cause.empty()) {
    std::filesystem::rename(partial, path, ec);
    if (ec) cause = ec.message();
  }
  if (!cause.empty()) {
    std::filesystem::remove(partial, ec);
    return Failure{std::move(cause)};
  }
  return outcome;
}

Result<WorkbookWritten> WriteWorkbookFromCsv(const std::filesystem::path& csvPath,
                                             const std::filesystem::path& xlsxPath,
                                             std::string_view sheetName) {
  const Result<CsvFileRows> csv = ReadCsvFileRows(csvPath);
  if (!csv) return csv.Error();
  Result<WorkbookWritten> outcome = WriteWorkbook(xlsxPath, sheetName, csv->rows);
  if (outcome && csv->encoding == CsvEncoding::Cp932) outcome->rowsFromCp932 = csv->rows.size();
  return outcome;
}

Result<WorkbookWritten> WriteWorkbookOfRun(const std::filesystem::path& csvPath,
                                           const std::filesystem::path& xlsxPath,
                                           std::string_view sheetName,
                                           const std::vector<ItemRecord>& runRows) {
  Result<CsvFileRows> csv = ReadCsvFileRows(csvPath);
  if (!csv) return csv.Error();
  std::vector<ItemRecord>& rows = csv->rows;
  // The file ends with the run's rows: each one written whole is one row.
  if (rows.size() < runRows.size()) return Failure{"CSVファイルの行数が合いません"};
  const std::size_t earlier = rows.size() - runRows.size();
  rows.resize(earlier);
  rows.insert(rows.end(), runRows.begin(), runRows.end());
  Result<WorkbookWritten> outcome = WriteWorkbook(xlsxPath, sheetName, rows);
  if (outcome && csv->encoding == CsvEncoding::Cp932) outcome->rowsFromCp932 = earlier;
  return outcome;
}

std::string WorkbookCp932Note(const WorkbookWritten& workbook) {
  if (workbook.rowsFromCp932 == 0) return {};
  return "Excelブックの前回までの " + std::to_string(workbook.rowsFromCp932) +
         "件はシフトJIS（コードページ932）のCSVファイルから読み直したため、その中の表せなかった"
         "文字は「?」のままです。";
}

}  // namespace brisvane
