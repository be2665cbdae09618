// The run report's page: histogram buckets, escaping, links, the empty run.
#include <gtest/gtest.h>

#include "export/RunReport.h"

namespace brisvane {
namespace {

ItemRecord Row(std::string id, std::string price, std::string listedAt = "2026/01/01 00:00") {
  ItemRecord r;
  r[col::ItemId] = std::move(id);
  r[col::Name] = "商品";
  r[col::Price] = std::move(price);
  r[col::ListedAt] = std::move(listedAt);
  return r;
}

TEST(RunReport, HistogramBucketsOfRoundWidth) {
  struct Case {
    const char* label;
    std::vector<const char*> prices;
    long long first, width;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"one price", {"300"}, 300, 1, {1}},
      {"hundreds", {"300", "350", "980"}, 300, 100, {2, 0, 0, 0, 0, 0, 1}},
      {"wide spread", {"300", "58000", "9999"}, 0, 5000, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"not a price left out",
       {"1200", "\"58000\"", "", "1250"},
       1200,
       5,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ItemRecord> rows;
    for (const char* p : c.prices) rows.push_back(Row("m1", p));
    const auto buckets = PriceHistogram(rows);
    ASSERT_EQ(buckets.size(), c.counts.size());
    EXPECT_EQ(buckets.front().low, c.first);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      EXPECT_EQ(buckets[i].high - buckets[i].low, c.width);
      EXPECT_EQ(buckets[i].count, c.counts[i]) << i;
    }
  }
  EXPECT_TRUE(PriceHistogram({Row("m1", "")}).empty());
}

TEST(RunReport, EverythingFromTheAnswerIsEscapedAndOnlyWebAddressesAreLinks) {
  RunReportInput input;
  input.title = "<script>alert(1)</script>.csv";
  input.conditions = {{"キーワード", "\"quoted\" & <b>"}};
  ItemRecord r = Row("m1", "1000");
  r[col::Name] = "<script>alert('x')</script>";
  r[col::ItemPage] = "javascript:alert(1)";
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
  input.newRows = {Row("m-old", "100", "2026/01/01 09:00"),
                   Row("m-new", "200", "2026/03/01 09:00")};
  const std::string page = RenderRunReport(input);
  EXPECT_LT(page.find("2026/03/01"), page.find("2026/01/01"));

  RunReportInput none;
  none.counts.known = 35;
  const std::string empty = RenderRunReport(none);
  EXPECT_NE(empty.find("新しい商品はありませんでした。"), std::string::npos);
  EXPECT_NE(empty.find("id=\"count-known\">35<"), std::string::npos);
  EXPECT_EQ(empty.find("class=\"bar\""), std::string::npos);
}

}  // namespace
}  // namespace brisvane
