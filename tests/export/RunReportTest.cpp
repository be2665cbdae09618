// The run report's page: histogram bins, figures, escaping, links, long and
// reversing texts, saved photos, the empty run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "export/RunReport.h"

namespace brisvane {
namespace {

// Builds the smallest record the report reads: the given id and price text, a fixed name, and a
// listing time that defaults to one fixed date, so each test sets only what it checks.
ItemRecord Row(std::string id, std::string price, std::string listedAt = "2026/01/01 00:00") {
  ItemRecord r;
  r[col::ItemId] = std::move(id);
  r[col::Name] = "商品";
  r[col::Price] = std::move(price);
  r[col::ListedAt] = std::move(listedAt);
  return r;
}

// Every row gets the same id "m1", yet the histogram test expects all 196 to be counted, so rows
// are counted by price and never merged by id.
std::vector<ItemRecord> Rows(const std::vector<long long>& prices) {
  std::vector<ItemRecord> rows;
  rows.reserve(prices.size());
  for (long long p : prices) rows.push_back(Row("m1", std::to_string(p)));
  return rows;
}

// Strips trailing zeros and accepts what is left if it is 1, 2 or 5: 500 leaves 5 and passes, 2000
// leaves 2 and passes, 250 leaves 25 and fails.
bool IsRound(long long width) {
  while (width % 10 == 0) width /= 10;
  return width == 1 || width == 2 || width == 5;
}

// The bins follow the data: on a skewed list (most items cheap, a few far
// dearer) no bin holds nearly everything, there are at most 30, their edges
// are round yen and the far prices share the open last bin.
TEST(RunReport, HistogramBinsFollowTheData) {
  std::vector<long long> prices;
  prices.reserve(196);
  // (i * 7919) % 9700 lies in 0..9699, so the 189 cheap prices fall between 300 and 9999; the
  // seven far prices below run from 48,000 to 199,000, making 196 in all.
  for (int i = 0; i < 189; ++i) prices.push_back(300 + (i * 7919) % 9700);
  for (long long far : {48000, 65000, 90000, 120000, 150000, 180000, 199000}) prices.push_back(far);
  const auto buckets = PriceHistogram(Rows(prices));
  ASSERT_GE(buckets.size(), 5u);
  ASSERT_LE(buckets.size(), static_cast<std::size_t>(kMaxPriceBuckets));
  // The first bin's width is the reference: the loop below checks that every closed bin has this
  // width and that each bin starts where the previous one ends.
  const long long width = buckets.front().high - buckets.front().low;
  EXPECT_TRUE(IsRound(width)) << width;
  // A low edge that is a multiple of the width gives round edges: with width 500 the first bin may
  // start at 0 or 500, but not at 300.
  EXPECT_EQ(buckets.front().low % width, 0);
  int total = 0, most = 0;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    total += buckets[i].count;
    most = std::max(most, buckets[i].count);
    if (i + 1 < buckets.size()) {
      EXPECT_FALSE(buckets[i].open);
      EXPECT_EQ(buckets[i].high - buckets[i].low, width) << i;
      EXPECT_EQ(buckets[i + 1].low, buckets[i].high) << i;
    }
  }
  EXPECT_EQ(total, 196);
  // 196 / 4 is 49, so even the fullest bin must hold under a quarter of the items.
  EXPECT_LT(most, 196 / 4) << "no bin holds nearly everything";
  EXPECT_TRUE(buckets.back().open);
  // The open last bin must count every price at or above its low edge, so all seven far prices
  // land there and none is dropped.
  EXPECT_EQ(buckets.back().count, std::count_if(prices.begin(), prices.end(), [&](long long p) {
              return p >= buckets.back().low;
            }));

  struct Case {
    const char* label;
    std::vector<const char*> prices;
    std::size_t bins;
    int counted;
  };
  // A bins value of 0 leaves the bin count unchecked; in the last case the quoted text and the
  // empty price are not prices, so only 1200 and 1250 are counted.
  const Case cases[] = {
      {"one price", {"300"}, 1, 1},
      {"all alike", {"500", "500", "500", "500"}, 1, 4},
      {"not a price left out", {"1200", "\"58000\"", "", "1250"}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ItemRecord> rows;
    for (const char* p : c.prices) rows.push_back(Row("m1", p));
    const auto some = PriceHistogram(rows);
    if (c.bins > 0) {
      EXPECT_EQ(some.size(), c.bins);
    }
    int counted = 0;
    for (const PriceBucket& b : some) counted += b.count;
    EXPECT_EQ(counted, c.counted);
    // With no far prices, the last bin is expected to be an ordinary closed bin.
    EXPECT_FALSE(some.back().open);
  }
  // A list with no readable price gives no bins at all, not one bin that is empty.
  EXPECT_TRUE(PriceHistogram({Row("m1", "")}).empty());
}

// The figures at the top of the page: lowest, median, highest, and the share sold.
TEST(RunReport, PriceFiguresAndTheShareSold) {
  // With an odd count the median is the middle value after sorting: 300, 900, 5000 gives 900.
  const auto odd = PriceFiguresOf(Rows({900, 300, 5000}));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->lowest, 300);
  EXPECT_EQ(odd->median, 900);
  EXPECT_EQ(odd->highest, 5000);
  // With an even count the two middle values are averaged: (901 + 1000) / 2 is 950.5, and the page
  // shows 950.
  EXPECT_EQ(PriceFiguresOf(Rows({300, 901, 1000, 5000}))->median, 950);
  // Rows without a readable price give no figures at all, rather than zeros.
  EXPECT_FALSE(PriceFiguresOf({Row("m1", "")}));

  RunReportInput input;
  input.newRows = Rows({300, 901, 1000, 5000});
  input.newRows[0][col::SaleStatus] = "売り切れ";
  input.newRows[1][col::SaleStatus] = "販売中";
  // Only the first row is marked sold out, and rows without a status do not count as sold: 1 of 4,
  // shown as 25 %.
  const std::string page = RenderRunReport(input);
  EXPECT_NE(page.find("id=\"price-lowest\">¥300<"), std::string::npos);
  EXPECT_NE(page.find("id=\"price-median\">¥950<"), std::string::npos);
  EXPECT_NE(page.find("id=\"price-highest\">¥5,000<"), std::string::npos);
  EXPECT_NE(page.find("id=\"sold\">1件 / 4件（25 %）<"), std::string::npos);
}

// A name that would push the columns off the page is cut with 「…」 (whole on
// hover); a direction control cannot turn a name around.
TEST(RunReport, LongTextIsCutAndDirectionControlsAreNeutralised) {
  RunReportInput input;
  ItemRecord r = Row("m1", "1000");
  r[col::SellerName] = std::string(3000, 'w');
  r[col::Name] = "photo\u202Egpj.exe and \u2066x\u2069";
  r[col::Category1] = "レディース";
  r[col::Category2] = "トップス";
  r[col::Condition] = "未使用に近い";
  r[col::Likes] = "12";
  input.newRows = {r};
  const std::string page = RenderRunReport(input);
  // A run of 100 w's that ends the cell's text would mean the 3000-character seller name had not
  // been cut.
  EXPECT_EQ(page.find(std::string(100, 'w') + "<"), std::string::npos) << "cut";
  EXPECT_NE(page.find("w…</span>"), std::string::npos);
  // The title attribute keeps the whole uncut name for hovering.
  EXPECT_NE(page.find("title=\"" + std::string(3000, 'w') + "\""), std::string::npos);
  // The nine embedding, override and isolate controls must all be absent from the page.
  for (const char* control :
       {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069"}) {
    EXPECT_EQ(page.find(control), std::string::npos);
  }
  // A removed control leaves U+FFFD in its place, so the reversed extension shows as text and
  // cannot turn the name around.
  EXPECT_NE(page.find("photo\uFFFDgpj.exe"), std::string::npos);
  // The two categories are joined with an escaped ">", and the like count is written to a
  // number-class cell.
  EXPECT_NE(page.find("<td class=\"category\">レディース &gt; トップス</td><td>未使用に近い</td>"
                      "<td class=\"number\">12</td>"),
            std::string::npos);
}

// Saved photos are addressed from the page's folder; bytes that would end or
// change the address are encoded.
TEST(RunReport, SavedPhotoAddressesAreRelative) {
  // A photo inside the page's folder becomes a plain relative path.
  EXPECT_EQ(RelativePhotoAddress("/data/run/photos/m1_01.jpg", "/data/run"), "photos/m1_01.jpg");
  // A photo outside that folder is reached with "..". The UTF-8 bytes, the space and the "#" are
  // percent-encoded, so "#" cannot start a fragment and end the address early.
  EXPECT_EQ(RelativePhotoAddress("/data/写真 #1/m1_01.jpg", "/data/pages"),
            "../%E5%86%99%E7%9C%9F%20%231/m1_01.jpg");
}

TEST(RunReport, EverythingFromTheAnswerIsEscapedAndOnlyWebAddressesAreLinks) {
  RunReportInput input;
  input.title = "<script>alert(1)</script>.csv";
  input.conditions = {{"キーワード", "\"quoted\" & <b>"}};
  ItemRecord r = Row("m1", "1000");
  r[col::Name] = "<script>alert('x')</script>";
  // A non-web item address must vanish from the page entirely, not even survive as escaped text.
  r[col::ItemPage] = "javascript:alert(1)";
  // A web address is kept as the photo source, with its "&" and quotes escaped for the attribute.
  r[col::Photo1] = "https://static.example/p.jpg?a=1&b=\"2\"";
  input.newRows = {r};
  const std::string page = RenderRunReport(input);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("javascript:"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&quot;quoted&quot; &amp; &lt;b&gt;"), std::string::npos);
  EXPECT_NE(page.find("src=\"https://static.example/p.jpg?a=1&amp;b=&quot;2&quot;\""),
            std::string::npos);
}

TEST(RunReport, NewestFirstAndAPageThatSaysNothingIsNew) {
  RunReportInput input;
  input.started = std::chrono::system_clock::now();
  input.newRows = {Row("m-old", "100", "2026/01/01 09:00"),
                   Row("m-new", "200", "2026/03/01 09:00")};
  const std::string page = RenderRunReport(input);
  // The March listing must appear before the January one, even though it was added second.
  EXPECT_LT(page.find("2026/03/01"), page.find("2026/01/01"));
  EXPECT_NE(page.find("取得日時: <span id=\"started\">20"), std::string::npos);

  RunReportInput none;
  none.counts.known = 35;
  // A run with no new rows still shows the known count, prints the nothing-new message and draws
  // no histogram bars.
  const std::string empty = RenderRunReport(none);
  EXPECT_NE(empty.find("新しい商品はありませんでした。"), std::string::npos);
  EXPECT_NE(empty.find("id=\"count-known\">35<"), std::string::npos);
  EXPECT_EQ(empty.find("class=\"bar\""), std::string::npos);
}

}  // namespace
}  // namespace brisvane
