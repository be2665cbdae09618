/*
 * Builds a self-contained HTML page for one run: its conditions and counts, price figures and an
 * SVG price histogram of the new rows, and a table of those rows, newest first.
 * WriteRunReportOfCsv reads the CSV file back and keeps the rows whose ID was not known before the
 * run. It finds each new row's first saved photo and passes everything to RenderRunReport through
 * a RunReportInput. Text from the site or the user passes through Escape before reaching the page.
 * Only web addresses, or file addresses built here, become links or images.
 */
#include "export/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "export/CsvRows.h"
#include "export/LocalTime.h"
#include "platform/WholeFile.h"
#include "platform/PathText.h"
#include "text/DisplayWidth.h"

namespace brisvane {
namespace {

// Direction controls (U+202A–U+202E, U+2066–U+2069) could make a name read
// backwards ("gpj.exe" as "exe.jpg"): each is shown as U+FFFD instead.
std::size_t DirectionControlAt(std::string_view text, std::size_t i) {
  // Three bytes are needed from i, so a lead byte too near the end is copied as it stands; the
  // result is the matched sequence's byte length, or 0.
  if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  const auto third = static_cast<unsigned char>(text[i + 2]);
  if (second == 0x80 && third >= 0xAA && third <= 0xAE) return 3;
  if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
  return 0;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t n = DirectionControlAt(text, i)) {
      out += "\xEF\xBF\xBD";
      // Skips the rest of the matched sequence; the loop's ++i then moves past its last byte.
      i += n - 1;
      continue;
    }
    switch (const char c = text[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        // Both quote marks are escaped, so a value cannot close an attribute whichever quote
        // delimits it.
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A cell's text cut to columns (「…」 at the cut), its whole text on hover.
std::string Cell(std::string_view text, int columns) {
  const std::string shown = CutToWidth(text, columns);
  // An equal length means nothing was cut, so no hover title is added.
  if (shown.size() == text.size()) return Escape(text);
  return "<span title=\"" + Escape(text) + "\">" + Escape(shown) + "</span>";
}

// Only web addresses become links or images: an answer's "javascript:" or
// "file:" never reaches the page as one.
bool IsWebAddress(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

std::optional<long long> Price(const ItemRecord& row) {
  const std::string& text = row[col::Price];
  // Only 1 to 12 plain digits count as a price, so stoll can neither throw nor overflow; text such
  // as "1,200" or "-5" is not a price.
  if (text.empty() || text.size() > 12 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(text);
}

std::vector<long long> SortedPrices(const std::vector<ItemRecord>& rows) {
  std::vector<long long> prices;
  for (const ItemRecord& r : rows) {
    if (auto p = Price(r)) prices.push_back(*p);
  }
  std::sort(prices.begin(), prices.end());
  return prices;
}

// The q-quantile of sorted prices, between neighbours where it falls between.
double Quantile(const std::vector<long long>& sorted, double q) {
  // Callers pass a non-empty list. With 4 prices and q = 0.25, at is 0.75, so the result is a
  // quarter of the first plus three quarters of the second.
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  // At q = 1 the position is the last index, and above is clamped to it with share 0.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double share = at - static_cast<double>(below);
  return static_cast<double>(sorted[below]) * (1 - share) +
         static_cast<double>(sorted[above]) * share;
}

// The smallest of 1, 2, 5, 10, 20, 50, ... not below raw.
long long RoundWidth(double raw) {
  // For raw 233.9 the steps tried are 1, 2, 5, 10, 20, 50, 100, 200 and then 500, which is
  // returned; a raw of 1 or less returns 1.
  for (long long power = 1;; power *= 10) {
    for (long long step : {1, 2, 5}) {
      if (static_cast<double>(step * power) >= raw) return step * power;
    }
  }
}

std::string Yen(long long value) {
  std::string digits = std::to_string(value);
  // Commas are inserted from the right so earlier positions stay valid: "1234567" gets one at 4,
  // then at 1, giving "1,234,567".
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return "¥" + digits;
}

std::string RangeText(const PriceBucket& b) {
  // high is exclusive, so a closed bucket's last yen is high - 1; an open bucket is shown with no
  // upper end.
  return b.open ? Yen(b.low) + "〜" : Yen(b.low) + "〜" + Yen(b.high - 1);
}

void Histogram(std::ostringstream& out, const std::vector<PriceBucket>& buckets) {
  if (buckets.empty()) {
    out << "<p class=\"none\">価格のある行はありません。</p>\n";
    return;
  }
  constexpr int kWidth = 720, kHeight = 220, kBase = 180, kTop = 16;
  // The tallest bar reaches from kBase up to kTop, and the others scale by count / most.
  const int most = std::max_element(buckets.begin(), buckets.end(), [](auto& a, auto& b) {
                     return a.count < b.count;
                   })->count;
  // Each bucket gets an equal share of the width, less a gap of at least 2 px between bars.
  const int slot = kWidth / static_cast<int>(buckets.size());
  const int gap = std::max(2, slot / 6);
  // Axis labels far enough apart to be read: every label-th bucket.
  const int label = std::max(1, (64 + slot - 1) / slot);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"histogram\" width=\"" << kWidth
      << "\" height=\"" << kHeight << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
      << "\" role=\"img\" aria-label=\"価格の分布\" data-bins=\"" << buckets.size() << "\">\n";
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const PriceBucket& b = buckets[i];
    const int x = static_cast<int>(i) * slot;
    if (b.count > 0) {
      // A bar is at least 2 px high, so a single item stays visible beside a tall bar.
      const int h = std::max(2, (kBase - kTop) * b.count / most);
      out << "<rect class=\"bar\" x=\"" << x + gap / 2 << "\" y=\"" << kBase - h << "\" width=\""
          << slot - gap << "\" height=\"" << h << "\"><title>" << Escape(RangeText(b)) << ": "
          << b.count << "件</title></rect>\n";
      out << "<text x=\"" << x + slot / 2 << "\" y=\"" << kBase - h - 4
          << "\" text-anchor=\"middle\">" << b.count << "</text>\n";
    }
    if (static_cast<int>(i) % label == 0) {
      out << "<text class=\"axis\" x=\"" << x << "\" y=\"" << kBase + 16
          << "\" text-anchor=\"start\">" << Escape(Yen(b.low)) << (b.open ? "〜" : "")
          << "</text>\n";
    }
  }
  out << "<line x1=\"0\" y1=\"" << kBase << "\" x2=\"" << kWidth << "\" y2=\"" << kBase
      << "\" stroke=\"#888\"/>\n</svg>\n";
}

// The figures of the new rows: prices and the share sold.
void Figures(std::ostringstream& out, const std::vector<ItemRecord>& rows) {
  if (rows.empty()) return;
  out << "<table class=\"figures\">";
  if (const auto f = PriceFiguresOf(rows)) {
    out << "<tr><th>最低価格</th><td id=\"price-lowest\">" << Escape(Yen(f->lowest))
        << "</td></tr><tr><th>中央値</th><td id=\"price-median\">" << Escape(Yen(f->median))
        << "</td></tr><tr><th>最高価格</th><td id=\"price-highest\">" << Escape(Yen(f->highest))
        << "</td></tr>";
  }
  const auto sold = std::count_if(rows.begin(), rows.end(), [](const ItemRecord& r) {
    return r[col::SaleStatus] == "売り切れ";
  });
  // The share in tenths of a percent, plus 5, divided by 10, rounds to the nearest whole percent:
  // 1 of 3 gives 333, then 338, then 33; 2 of 3 gives 67.
  const long long percent =
      (static_cast<long long>(sold) * 1000 / static_cast<long long>(rows.size()) + 5) / 10;
  out << "<tr><th>売り切れ</th><td id=\"sold\">" << sold << "件 / " << rows.size() << "件（"
      << percent << " %）</td></tr></table>\n";
}

std::string CategoryText(const ItemRecord& r) {
  std::string text;
  // Empty category levels are skipped, and the present ones are joined with " > ".
  for (int c : {col::Category1, col::Category2, col::Category3}) {
    if (r[c].empty()) continue;
    if (!text.empty()) text += " > ";
    text += r[c];
  }
  return text;
}

void RowsTable(std::ostringstream& out, std::vector<const ItemRecord*> rows,
               const std::unordered_map<std::string, std::string>& savedThumbnails) {
  if (rows.empty()) {
    out << "<p class=\"none\">新しい商品はありませんでした。</p>\n";
    return;
  }
  // Newest first: the listing time reads "YYYY/MM/DD HH:MM", so text order is time order.
  std::stable_sort(rows.begin(), rows.end(), [](const ItemRecord* a, const ItemRecord* b) {
    // stable_sort keeps the CSV order among rows listed at the same minute; only this copy of the
    // pointers is reordered, not the caller's rows.
    return (*a)[col::ListedAt] > (*b)[col::ListedAt];
  });
  out << "<table class=\"rows\">\n<thead><tr><th></th><th>商品名</th><th>カテゴリー</th>"
         "<th>商品の状態</th><th>いいね</th><th>価格</th><th>販売状況</th><th>出品者</th>"
         "<th>出品日時</th></tr></thead>\n<tbody>\n";
  for (const ItemRecord* row : rows) {
    const ItemRecord& r = *row;
    out << "<tr><td class=\"thumb\">";
    const auto saved = savedThumbnails.find(r[col::ItemId]);
    // A photo saved by the run is preferred; otherwise the site's first photo is loaded lazily,
    // and a non-web address leaves the cell empty.
    if (saved != savedThumbnails.end()) {
      out << "<img src=\"" << Escape(saved->second) << "\" alt=\"\" width=\"64\" height=\"64\">";
    } else if (IsWebAddress(r.Photo(1))) {
      out << "<img src=\"" << Escape(r.Photo(1))
          << "\" alt=\"\" width=\"64\" height=\"64\" loading=\"lazy\">";
    }
    out << "</td><td class=\"name\">";
    // A row without a name shows its ID, so the link still has text.
    const std::string name = Cell(r[col::Name].empty() ? r[col::ItemId] : r[col::Name], 120);
    if (IsWebAddress(r[col::ItemPage])) {
      out << "<a href=\"" << Escape(r[col::ItemPage]) << "\">" << name << "</a>";
    } else {
      out << name;
    }
    const std::optional<long long> price = Price(r);
    // A price that parses is shown with separators; any other price text is shown as it stands,
    // cut to 12 columns.
    out << "</td><td class=\"category\">" << Cell(CategoryText(r), 40) << "</td><td>"
        << Cell(r[col::Condition], 20) << "</td><td class=\"number\">" << Cell(r[col::Likes], 8)
        << "</td><td class=\"price\">" << (price ? Escape(Yen(*price)) : Cell(r[col::Price], 12))
        << "</td><td>" << Cell(r[col::SaleStatus], 10) << "</td><td class=\"seller\">"
        << Cell(r[col::SellerName], 24) << "</td><td class=\"time\">" << Cell(r[col::ListedAt], 20)
        << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

// The style is inline because the page's policy admits no outside style sheet; unicode-bidi
// isolate keeps each cell's text direction from spilling into its neighbours.
constexpr std::string_view kStyle = R"(body{font-family:sans-serif;margin:24px;color:#222}
h1{font-size:20px}h2{font-size:16px;margin-top:28px}.when{color:#444}
table{border-collapse:collapse}td,th{border-bottom:1px solid #ddd;padding:4px 8px;text-align:left;vertical-align:middle}
td,th,dd{unicode-bidi:isolate;overflow-wrap:anywhere}
dl.conditions{display:grid;grid-template-columns:max-content auto;gap:2px 16px}dt{color:#666}
.counts td,.figures td{font-size:18px;text-align:right}.price,.number{text-align:right;white-space:nowrap}
table.rows{table-layout:auto;width:100%}.rows .name{max-width:28em}.rows .category{max-width:14em}
.rows .seller{max-width:10em}.rows .time{white-space:nowrap}
.thumb img{object-fit:cover;background:#eee}.bar{fill:#4a7fc1}.histogram text{font-size:11px;fill:#333}
.none{color:#666})";

}  // namespace

std::vector<PriceBucket> PriceHistogram(const std::vector<ItemRecord>& rows) {
  const std::vector<long long> prices = SortedPrices(rows);
  if (prices.empty()) return {};
  const long long lo = prices.front(), hi = prices.back();
  const double n = static_cast<double>(prices.size());
  // Freedman–Diaconis width: twice the interquartile range over the cube root of the count. Prices
  // 100, 200, 300, 400, 1000 give quartiles 200 and 400, raw 400 / 1.71 ≈ 234, width 500, first 0,
  // and buckets [0, 500), [500, 1000), [1000, 1500) holding 4, 0 and 1.
  double raw = 2 * (Quantile(prices, 0.75) - Quantile(prices, 0.25)) / std::cbrt(n);
  // Half the prices or more alike: the range in Sturges' count of bars instead.
  if (raw <= 0) raw = static_cast<double>(hi - lo) / (std::ceil(std::log2(n)) + 1);
  // For 100, 100, 100, 100, 900 the fallback gives 800 / (3 + 1) = 200; all-equal prices still
  // give 0, so the floor of 1 yields width 1 and one bucket.
  const long long width = RoundWidth(std::max(raw, 1.0));
  // The first bucket starts at the lowest price rounded down to a multiple of the width.
  const long long first = lo / width * width;
  const long long needed = (hi - first) / width + 1;
  // Past kMaxPriceBuckets the last bucket is opened and stretched to the highest price, and the
  // index below is clamped, so every higher price lands in it.
  const long long count = std::min<long long>(needed, kMaxPriceBuckets);
  std::vector<PriceBucket> buckets(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    buckets[i].low = first + static_cast<long long>(i) * width;
    buckets[i].high = buckets[i].low + width;
  }
  if (needed > count) {
    buckets.back().open = true;
    buckets.back().high = hi + 1;
  }
  for (long long p : prices) {
    const long long i = std::min((p - first) / width, count - 1);
    ++buckets[static_cast<std::size_t>(i)].count;
  }
  return buckets;
}

std::optional<PriceFigures> PriceFiguresOf(const std::vector<ItemRecord>& rows) {
  const std::vector<long long> prices = SortedPrices(rows);
  if (prices.empty()) return std::nullopt;
  // The median of an even count: the mean of the middle two, rounded down.
  const std::size_t mid = prices.size() / 2;
  const long long median =
      prices.size() % 2 == 1 ? prices[mid] : (prices[mid - 1] + prices[mid]) / 2;
  return PriceFigures{prices.front(), median, prices.back()};
}

std::string RelativePhotoAddress(const std::filesystem::path& photo,
                                 const std::filesystem::path& pageFolder) {
  std::error_code ec;
  // relative fails, or returns empty, when no path leads from the page folder to the photo.
  std::filesystem::path relative = std::filesystem::relative(photo, pageFolder, ec);
  // No way from one to the other (another drive): the file's own address.
  const bool absolute = ec || relative.empty();
  std::string text = PathToUtf8(absolute ? photo : relative);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::string out = absolute ? (text.starts_with("/") ? "file://" : "file:///") : "";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/' ||
                       (absolute && c == ':');
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string RenderRunReport(const RunReportInput& input) {
  std::ostringstream out;
  // kRunReportMarker goes into the head, so IsRunReportHead can recognise the page from its
  // opening text.
  out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      << kRunReportMarker
      << "\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n"
         // Nothing but images: the saved photos beside the page, or the site's.
         // No script, no style or font from outside.
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "img-src 'self' file: https: http:; style-src 'unsafe-inline'\">\n"
      << "<title>" << Escape(input.title) << " の取得結果</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<h1>" << Escape(input.title) << " の取得結果</h1>\n";
  // started is optional; without it the time line is left out.
  if (input.started) {
    out << "<p class=\"when\">取得日時: <span id=\"started\">"
        << Escape(LocalTimeText(*input.started)) << "</span></p>\n";
  }

  out << "<h2>検索条件</h2>\n<dl class=\"conditions\">\n";
  for (const auto& [label, value] : input.conditions) {
    out << "<dt>" << Escape(label) << "</dt><dd>" << Escape(value) << "</dd>\n";
  }
  out << "</dl>\n";

  const RunReportCounts& c = input.counts;
  out << "<h2>件数</h2>\n<table class=\"counts\"><tr><th>新しい商品</th><td id=\"count-new\">"
      << c.newRows << "</td></tr><tr><th>取得済みで省いた商品</th><td id=\"count-known\">"
      << c.known << "</td></tr><tr><th>取得できなかった商品</th><td id=\"count-skipped\">"
      << c.skipped << "</td></tr><tr><th>削除済みの商品</th><td id=\"count-gone\">" << c.gone
      << "</td></tr></table>\n";

  out << "<h2>価格（新しい商品）</h2>\n";
  // Figures and the histogram use only the new rows, not the rows known before the run.
  Figures(out, input.newRows);
  Histogram(out, PriceHistogram(input.newRows));

  out << "<h2>新しい商品（出品の新しい順）</h2>\n";
  std::vector<const ItemRecord*> rows;
  for (const ItemRecord& r : input.newRows) rows.push_back(&r);
  // Pointers are passed, so the table can sort without copying the records.
  RowsTable(out, std::move(rows), input.savedThumbnails);
  out << "</body>\n</html>\n";
  return out.str();
}

bool IsRunReportHead(std::string_view head) {
  return head.find(kRunReportMarker) != std::string_view::npos;
}

bool WriteRunReport(const std::filesystem::path& path, const RunReportInput& input) {
  // WriteWholeFile's result is inverted here: true means the page was written.
  return !WriteWholeFile(path, RenderRunReport(input));
}

Outcome WriteRunReportOfCsv(const std::filesystem::path& reportPath,
                            const std::filesystem::path& csvPath,
                            std::vector<std::pair<std::string, std::string>> conditions,
                            const RunReportCounts& counts,
                            const std::unordered_set<std::string>& knownBefore,
                            std::chrono::system_clock::time_point started,
                            const std::filesystem::path& photoDir) {
  Result<CsvFileRows> csv = ReadCsvFileRows(csvPath);
  // A CSV read failure is returned as it is, and no report is written.
  if (!csv) return csv.Error();
  RunReportInput input;
  input.title = PathToUtf8(csvPath.filename());
  input.started = started;
  input.conditions = std::move(conditions);
  input.counts = counts;
  for (ItemRecord& row : csv->rows) {
    // Rows are moved out of the CSV that was read back, which is not used afterwards.
    if (!knownBefore.contains(row[col::ItemId])) input.newRows.push_back(std::move(row));
  }
  if (!photoDir.empty()) {
    // The first photo of each new row, whichever kind of image it became.
    std::error_code ec;
    const std::filesystem::path pageFolder =
        std::filesystem::absolute(reportPath, ec).parent_path();
    for (const ItemRecord& row : input.newRows) {
      // Photos are saved only under IDs of letters and digits.
      const std::string& id = row[col::ItemId];
      // This is the same letters-and-digits rule SavePhotos applies before naming files, so an ID
      // that could leave photoDir is never joined to it.
      if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
          })) {
        continue;
      }
      // The first of the three extensions found as a regular file wins; a row with none keeps the
      // site's address.
      for (const char* extension : {".jpg", ".png", ".webp"}) {
        const std::filesystem::path photo =
            photoDir / PathFromUtf8(row[col::ItemId] + "_01" + extension);
        if (!std::filesystem::is_regular_file(photo, ec)) continue;
        input.savedThumbnails[row[col::ItemId]] =
            RelativePhotoAddress(std::filesystem::absolute(photo, ec), pageFolder);
        break;
      }
    }
  }
  if (!WriteRunReport(reportPath, input)) return Failure{"ファイルに書き込めません"};
  return {};
}

}  // namespace brisvane
