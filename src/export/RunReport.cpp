#include "export/RunReport.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "export/CsvRows.h"
#include "platform/WholeFile.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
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
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only web addresses become links or images: an answer's "javascript:" or
// "file:" never reaches the page as one.
bool IsWebAddress(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

std::optional<long long> Price(const ItemRecord& row) {
  const std::string& text = row[col::Price];
  if (text.empty() || text.size() > 12 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(text);
}

std::string Yen(long long value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return "¥" + digits;
}

void Histogram(std::ostringstream& out, const std::vector<PriceBucket>& buckets) {
  if (buckets.empty()) {
    out << "<p class=\"none\">価格のある行はありません。</p>\n";
    return;
  }
  constexpr int kWidth = 720, kHeight = 220, kBase = 180, kTop = 16;
  const int most = std::max_element(buckets.begin(), buckets.end(), [](auto& a, auto& b) {
                     return a.count < b.count;
                   })->count;
  const int slot = kWidth / static_cast<int>(buckets.size());
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"histogram\" width=\"" << kWidth
      << "\" height=\"" << kHeight << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
      << "\" role=\"img\" aria-label=\"価格の分布\">\n";
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const PriceBucket& b = buckets[i];
    const int x = static_cast<int>(i) * slot;
    const std::string range = Yen(b.low) + "〜" + Yen(b.high - 1);
    if (b.count > 0) {
      const int h = std::max(2, (kBase - kTop) * b.count / most);
      out << "<rect class=\"bar\" x=\"" << x + 4 << "\" y=\"" << kBase - h << "\" width=\""
          << slot - 8 << "\" height=\"" << h << "\"><title>" << Escape(range) << ": " << b.count
          << "件</title></rect>\n";
      out << "<text x=\"" << x + slot / 2 << "\" y=\"" << kBase - h - 4
          << "\" text-anchor=\"middle\">" << b.count << "</text>\n";
    }
    out << "<text class=\"axis\" x=\"" << x + slot / 2 << "\" y=\"" << kBase + 16
        << "\" text-anchor=\"middle\">" << Escape(Yen(b.low)) << "</text>\n";
  }
  out << "<line x1=\"0\" y1=\"" << kBase << "\" x2=\"" << kWidth << "\" y2=\"" << kBase
      << "\" stroke=\"#888\"/>\n</svg>\n";
}

void RowsTable(std::ostringstream& out, std::vector<const ItemRecord*> rows) {
  if (rows.empty()) {
    out << "<p class=\"none\">新しい商品はありませんでした。</p>\n";
    return;
  }
  // Newest first: the listing time reads "YYYY/MM/DD HH:MM", so text order is time order.
  std::stable_sort(rows.begin(), rows.end(), [](const ItemRecord* a, const ItemRecord* b) {
    return (*a)[col::ListedAt] > (*b)[col::ListedAt];
  });
  out << "<table>\n<thead><tr><th></th><th>商品名</th><th>価格</th><th>販売状況</th>"
         "<th>出品者</th><th>出品日時</th></tr></thead>\n<tbody>\n";
  for (const ItemRecord* row : rows) {
    const ItemRecord& r = *row;
    out << "<tr><td class=\"thumb\">";
    if (IsWebAddress(r.Photo(1))) {
      out << "<img src=\"" << Escape(r.Photo(1))
          << "\" alt=\"\" width=\"64\" height=\"64\" loading=\"lazy\">";
    }
    out << "</td><td>";
    const std::string name = Escape(r[col::Name].empty() ? r[col::ItemId] : r[col::Name]);
    if (IsWebAddress(r[col::ItemPage])) {
      out << "<a href=\"" << Escape(r[col::ItemPage]) << "\">" << name << "</a>";
    } else {
      out << name;
    }
    const std::optional<long long> price = Price(r);
    out << "</td><td class=\"price\">" << (price ? Escape(Yen(*price)) : Escape(r[col::Price]))
        << "</td><td>" << Escape(r[col::SaleStatus]) << "</td><td>" << Escape(r[col::SellerName])
        << "</td><td>" << Escape(r[col::ListedAt]) << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

constexpr std::string_view kStyle = R"(body{font-family:sans-serif;margin:24px;color:#222}
h1{font-size:20px}h2{font-size:16px;margin-top:28px}
table{border-collapse:collapse}td,th{border-bottom:1px solid #ddd;padding:4px 8px;text-align:left;vertical-align:middle}
dl.conditions{display:grid;grid-template-columns:max-content auto;gap:2px 16px}dt{color:#666}
.counts td{font-size:18px;text-align:right}.price{text-align:right;white-space:nowrap}
.thumb img{object-fit:cover;background:#eee}.bar{fill:#4a7fc1}.histogram text{font-size:11px;fill:#333}
.none{color:#666})";

}  // namespace

std::vector<PriceBucket> PriceHistogram(const std::vector<ItemRecord>& rows) {
  std::vector<long long> prices;
  for (const ItemRecord& r : rows) {
    if (auto p = Price(r)) prices.push_back(*p);
  }
  if (prices.empty()) return {};
  const auto [lo, hi] = std::minmax_element(prices.begin(), prices.end());
  constexpr long long kMaxBuckets = 12;
  // The smallest round width that spans the prices in at most 12 buckets.
  long long width = 1;
  for (long long power = 1;; power *= 10) {
    bool found = false;
    for (long long step : {1, 2, 5}) {
      width = step * power;
      if ((*hi / width) - (*lo / width) + 1 <= kMaxBuckets) {
        found = true;
        break;
      }
    }
    if (found) break;
  }
  const long long first = *lo / width * width;
  std::vector<PriceBucket> buckets(static_cast<std::size_t>((*hi - first) / width + 1));
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    buckets[i].low = first + static_cast<long long>(i) * width;
    buckets[i].high = buckets[i].low + width;
  }
  for (long long p : prices) ++buckets[static_cast<std::size_t>((p - first) / width)].count;
  return buckets;
}

std::string RenderRunReport(const RunReportInput& input) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      << kRunReportMarker << "\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n"
         // Nothing but images from the web: no script, no style or font from outside.
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "img-src https: http:; style-src 'unsafe-inline'\">\n"
      << "<title>" << Escape(input.title) << " の取得結果</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<h1>" << Escape(input.title) << " の取得結果</h1>\n";

  out << "<h2>検索条件</h2>\n<dl class=\"conditions\">\n";
  for (const auto& [label, value] : input.conditions) {
    out << "<dt>" << Escape(label) << "</dt><dd>" << Escape(value.empty() ? "指定なし" : value)
        << "</dd>\n";
  }
  out << "</dl>\n";

  const RunReportCounts& c = input.counts;
  out << "<h2>件数</h2>\n<table class=\"counts\"><tr><th>新しい商品</th><td id=\"count-new\">"
      << c.newRows << "</td></tr><tr><th>取得済みで省いた商品</th><td id=\"count-known\">"
      << c.known << "</td></tr><tr><th>取得できなかった商品</th><td id=\"count-skipped\">"
      << c.skipped << "</td></tr><tr><th>削除済みの商品</th><td id=\"count-gone\">" << c.gone
      << "</td></tr></table>\n";

  out << "<h2>価格の分布（新しい商品）</h2>\n";
  Histogram(out, PriceHistogram(input.newRows));

  out << "<h2>新しい商品（出品の新しい順）</h2>\n";
  std::vector<const ItemRecord*> rows;
  for (const ItemRecord& r : input.newRows) rows.push_back(&r);
  RowsTable(out, std::move(rows));
  out << "</body>\n</html>\n";
  return out.str();
}

bool IsRunReportHead(std::string_view head) {
  return head.find(kRunReportMarker) != std::string_view::npos;
}

bool WriteRunReport(const std::filesystem::path& path, const RunReportInput& input) {
  return !WriteWholeFile(path, RenderRunReport(input));
}

std::string WriteRunReportOfCsv(const std::filesystem::path& reportPath,
                                const std::filesystem::path& csvPath,
                                std::vector<std::pair<std::string, std::string>> conditions,
                                const RunReportCounts& counts,
                                const std::unordered_set<std::string>& knownBefore) {
  CsvFileRows csv = ReadCsvFileRows(csvPath);
  if (!csv.ok) return csv.cause;
  RunReportInput input;
  input.title = PathToUtf8(csvPath.filename());
  input.conditions = std::move(conditions);
  input.counts = counts;
  for (ItemRecord& row : csv.rows) {
    if (!knownBefore.contains(row[col::ItemId])) input.newRows.push_back(std::move(row));
  }
  if (!WriteRunReport(reportPath, input)) return "ファイルに書き込めません";
  return {};
}

}  // namespace brisvane
