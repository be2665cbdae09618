// Whole runs over today's marketplace: a search page that mixes a personal
// listing with a Shops product, pages that repeat items, a continued file met
// again, and a changed answer layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "support/ChangedAnswer.h"
#include "support/FixedAnswer.h"
#include "export/ItemAnswer.h"
#include "platform/TextCodec.h"
#include "../export/Cp932Bytes.h"

namespace brisvane::test {
namespace {

// The shop product's 22-character ID; ServeShopProduct answers only a path ending in it.
constexpr const char* kShopId = "2JWDpXc97kLGT6F5i2JLSF";
// The personal listing, the only ID the run should ask /items/get for.
constexpr const char* kListingId = "m27103948571";

// A result page as the site gives it in 2026: meta first, a personal listing
// and a Shops product (22-character ID, sellerId "0", a shop object).
std::string MixedPage(const std::string& next = "") {
  return R"({"meta":{"nextPageToken":")" + next +
         R"(","previousPageToken":"","numFound":"2","properties":[]},"items":[)"
         R"({"id":"m27103948571","sellerId":"123456789","buyerId":"","status":"ITEM_STATUS_ON_SALE",)"
         R"("name":"ヴィンテージ, デニム","price":"8800","created":"1767225600","updated":"1767229200",)"
         R"("thumbnails":["https://static.mercdn.net/c!/w=240/thumb/photos/m27103948571_1.jpg?1767229200"],)"
         R"("itemType":"ITEM_TYPE_MERCARI","itemConditionId":"3","shippingPayerId":"2","itemSizes":[],)"
         R"("itemBrand":null,"itemPromotions":[],"shopName":"","itemSize":null,"shippingMethodId":"14",)"
         R"("categoryId":"308","isNoPrice":false,"title":"","isLiked":false,"photos":[{"uri":"https://static.mercdn.net/item/detail/orig/photos/m27103948571_1.jpg?1767229200"}],)"
         R"("auction":null,"shop":null},)"
         R"({"id":"2JWDpXc97kLGT6F5i2JLSF","sellerId":"0","buyerId":"","status":"ITEM_STATUS_ON_SALE",)"
         R"("name":"【公式】ワイヤレスイヤホン Bluetooth 5.3, 防水 \u0026 軽量","price":"1280","created":"1768878942",)"
         R"("updated":"1770908645","thumbnails":["https://assets.mercari-shops-static.com/-/small/plain/2JWDpXc97kLGT6F5i2JLSF.jpg@webp"],)"
         R"("itemType":"ITEM_TYPE_BEYOND","itemConditionId":"1","shippingPayerId":"0","itemSizes":[],)"
         R"("itemBrand":null,"itemPromotions":[],"shopName":"モバイル雑貨ストア","itemSize":null,"shippingMethodId":"0",)"
         R"("categoryId":"1160","isNoPrice":false,"title":"","isLiked":false,"photos":[{"uri":"https://assets.mercari-shops-static.com/-/large/plain/2JWDpXc97kLGT6F5i2JLSF_1.jpg@webp"}],)"
         R"("auction":null,"shop":{"id":"Xq3vT8bW2nL5kR7pZ9aD4c"}}],)"
         R"("components":[],"searchCondition":null,"searchConditionId":""})"
         "\n";
}

// Routes every search to FixedAnswer with the given page.
void ServeSearch(RunFixture& f, std::string page) {
  f.sim->AddRoute("POST", "/v2/entities:search", FixedAnswer(std::move(page)), sim::RouteKind::Api);
}

// Gives the fixture file for kShopId and a 404 error body for any other ID, which is what makes
// the product in the gone-product test gone.
void ServeShopProduct(RunFixture& f) {
  const std::string answer =
      ReadBytes(std::filesystem::path(BRISVANE_EXPORT_FIXTURES) / "shop-product-2026.json");
  f.sim->AddPrefixRoute(
      "GET", "/v1/marketplaces/shops/products/",
      [answer](const sim::SimRequest& r) {
        sim::SimResponse out;
        // The path carries no query; the query is checked apart as shops[0].query.
        if (r.path.ends_with(kShopId)) {
          out.body = answer;
        } else {
          out.status = 404;
          out.body = R"({"code":5,"message":"not found","details":[]})"
                     "\n";
        }
        return out;
      },
      sim::RouteKind::Api);
}

// The fields of one line, read by a reader that honours the quotes (doubled quotes inside).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t p = 0;
  // Stops at the first field that does not open with a quote, so an empty line gives no fields and
  // a size assertion fails.
  while (p < line.size() && line[p] == '"') {
    std::string field;
    std::size_t q = p + 1;
    while (q < line.size()) {
      // A doubled quote inside a field adds one quote and skips both characters.
      if (line[q] == '"' && q + 1 < line.size() && line[q + 1] == '"') {
        field += '"';
        q += 2;
      } else if (line[q] == '"') {
        break;
      } else {
        field += line[q++];
      }
    }
    out.push_back(field);
    // Moves past the closing quote; a field that never closes leaves q at the end, which ends the
    // scan.
    p = q + 1;
    if (p < line.size() && line[p] == ',') ++p;
  }
  return out;
}

std::string LineStarting(const std::string& csv, const std::string& start) {
  // Searching for CRLF then the quoted ID means the header line can never match.
  std::size_t at = csv.find("\r\n\"" + start + "\"");
  if (at == std::string::npos) return {};
  at += 2;
  // For the last row, with no CRLF after it, find gives npos and substr runs to the end.
  return csv.substr(at, csv.find("\r\n", at) - at);
}

// The Shops row as it should read, column by column (UTF-8).
std::vector<std::string> ExpectedShopRow(const std::string& host) {
  // 45 empty columns, indexes 0 to 44; only the columns the product fills are set below.
  std::vector<std::string> row(45);
  const std::string photo =
      "https://assets.mercari-shops-static.com/-/large/plain/2JWDpXc97kLGT6F5i2JLSF_";
  row[0] = kShopId;
  row[1] = "【公式】ワイヤレスイヤホン Bluetooth 5.3, 防水 & 軽量";
  // Quotes are plain here; Fields undoubles them from the file before the comparison.
  row[2] =
      "高音質のワイヤレスイヤホンです。 ・防水 IPX5 ・連続再生 8時間 即日発送します, "
      "\"ギフト\"包装OK。";
  row[3] = "販売中";
  row[4] = "1280";
  row[5] = "2026/02/13 00:04";
  row[6] = "家電・スマホ・カメラ";
  row[7] = "オーディオ機器";
  row[8] = "イヤフォン";
  row[11] = "新品、未使用";
  row[12] = "送料込み(出品者負担)";
  row[13] = "らくらくメルカリ便";
  row[14] = "東京都";
  row[15] = "1～2日で発送";
  row[17] = "34";
  row[19] = "Xq3vT8bW2nL5kR7pZ9aD4c";
  row[20] = "モバイル雑貨ストア";
  // Built from host so the expectation follows the fixture's itemPageBase.
  row[23] = host + "/shops/profile/Xq3vT8bW2nL5kR7pZ9aD4c";
  // Photo URLs are expected to end in @jpg, unlike the @webp URLs on the search page.
  row[24] = photo + "1.jpg@jpg";
  row[25] = photo + "2.jpg@jpg";
  row[44] = host + "/shops/product/2JWDpXc97kLGT6F5i2JLSF";
  return row;
}

TEST(ShopsRun, MixedPageWritesBothRowsInEitherEncoding) {
  // CP932 expectations pass through IconvCp932, so each expected value is written once, in UTF-8.
  for (const CsvEncoding encoding : {CsvEncoding::Cp932, CsvEncoding::Utf8Bom}) {
    SCOPED_TRACE(encoding == CsvEncoding::Cp932 ? "cp932" : "utf-8");
    RunFixture f;
    ServeSearch(f, MixedPage());
    ServeShopProduct(f);
    f.format.encoding = encoding;
    const RunOutcome out = f.Run(SearchConditions{});
    EXPECT_EQ(out.resultCode, RunResult::Rows);
    EXPECT_EQ(out.summary.rows, 2);

    // items/get only for the personal listing; the Shops endpoint for the product.
    std::vector<std::string> items;
    for (const auto& r : f.sim->RequestsTo("/items/get")) items.push_back(r.target);
    EXPECT_EQ(items, (std::vector<std::string>{std::string("/items/get?id=") + kListingId}));
    const auto shops = f.sim->RequestsTo(std::string("/v1/marketplaces/shops/products/") + kShopId);
    ASSERT_EQ(shops.size(), 1u);
    // The product is asked for in its full view with JPEG images.
    EXPECT_EQ(shops[0].query, "view=FULL&imageType=JPEG");
    // The whole pause sequence is compared, so an added or dropped pause fails here.
    EXPECT_EQ(f.pacer.Pauses(), (std::vector<long long>{500, 800, 100, 800, 100}));
    // The last status reports 2/2 once both rows are in.
    EXPECT_EQ(f.host.Statuses().back(), "全カテゴリ : 2/2件 取得中");

    // The Shops row's bytes, column by column, in the file's encoding.
    const std::vector<std::string> expected = ExpectedShopRow(f.config.itemPageBase);
    // Rows are found by ID, so their order in the file does not matter.
    const std::vector<std::string> fields = Fields(LineStarting(out.csv, kShopId));
    ASSERT_EQ(fields.size(), 45u);
    for (std::size_t c = 0; c < 45; ++c) {
      const std::string want =
          encoding == CsvEncoding::Cp932 ? IconvCp932(expected[c]) : expected[c];
      // Columns in the message count from 1.
      EXPECT_EQ(fields[c], want) << "column " << c + 1;
    }
    // The personal listing keeps its seller's name whole.
    const std::vector<std::string> listing = Fields(LineStarting(out.csv, kListingId));
    ASSERT_EQ(listing.size(), 45u);
    const std::string seller = "ゆき, 断捨離中";
    // Index 20 is the seller's name; its comma must stay inside the quoted field.
    EXPECT_EQ(listing[20], encoding == CsvEncoding::Cp932 ? IconvCp932(seller) : seller);
  }
}

TEST(ShopsRun, ShopsProductGoneGivesItsIdAndPage) {
  RunFixture f;
  std::string page = MixedPage();
  // 29 is the length of "id":" plus the 22-character ID plus its closing quote; ServeShopProduct
  // answers 404 for the new ID.
  page.replace(page.find(R"("id":"2JWDpXc97kLGT6F5i2JLSF")"), 29, R"("id":"GoneGoneGoneGoneGone")");
  ServeSearch(f, page);
  ServeShopProduct(f);
  const RunOutcome out = f.Run(SearchConditions{});
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  EXPECT_EQ(out.summary.items.gone, 1);
  std::vector<std::string> want(45);
  want[0] = "GoneGoneGoneGoneGone";
  // A gone product keeps only its ID and its product page; the other 43 fields stay empty.
  want[44] = f.config.itemPageBase + "/shops/product/GoneGoneGoneGoneGone";
  EXPECT_EQ(Fields(LineStarting(out.csv, "GoneGoneGoneGoneGone")), want);
}

// Page 2 repeats an item of page 1 and one of the continued file: neither is
// asked for again, and the count reaches the last new item.
TEST(ShopsRun, RepeatsAcrossPagesAndAContinuedFileAreAskedForOnce) {
  RunFixture f;
  // Page 1 points on with v1:1; page 2 repeats m16677889901 from page 1 and m38472910563 from the
  // seeded file.
  const std::string first =
      R"({"meta":{"nextPageToken":"v1:1","previousPageToken":"","numFound":"4","properties":[]},"items":[)"
      R"({"id":"m15566778890","sellerId":"1"},{"id":"m16677889901","sellerId":"1"}],"components":[]})"
      "\n";
  const std::string second =
      R"({"meta":{"nextPageToken":"","previousPageToken":"v1:0","numFound":"4","properties":[]},"items":[)"
      R"({"id":"m16677889901","sellerId":"1"},{"id":"m38472910563","sellerId":"1"},)"
      R"({"id":"m17263549081","sellerId":"1"},{"id":"m17788990012","sellerId":"1"}],"components":[]})"
      "\n";
  f.sim->AddRoute(
      "POST", "/v2/entities:search",
      [first, second](const sim::SimRequest& r) {
        sim::SimResponse out;
        // The page is chosen by the token in the request body: v1:1 gets page 2, anything else
        // page 1.
        out.body = r.body.find(R"("pageToken":"v1:1")") != std::string::npos ? second : first;
        return out;
      },
      sim::RouteKind::Api);
  // A file holding one of page 2's items already.
  {
    // A separate run with its own simulator writes a one-row file into f's folder, which the
    // Continue run then reads.
    RunFixture seed;
    seed.sim->AddRoute(
        "POST", "/v2/entities:search",
        [](const sim::SimRequest&) {
          sim::SimResponse out;
          out.body =
              R"({"meta":{"nextPageToken":"","numFound":"1"},"items":[{"id":"m38472910563","sellerId":"1"}]})"
              "\n";
          return out;
        },
        sim::RouteKind::Api);
    SearchConditions c;
    c.outputPath = (f.dir / "out.csv").string();
    ASSERT_EQ(seed.Run(c).resultCode, RunResult::Rows);
  }
  f.start = OutputStart::Continue;
  SearchConditions c;
  // Four counts new items only: m15566778890, m16677889901, m17263549081 and m17788990012; the two
  // repeats add nothing.
  c.count = 4;
  const RunOutcome out = f.Run(c);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  std::vector<std::string> asked;
  for (const auto& r : f.sim->RequestsTo("/items/get"))
    asked.push_back(r.QueryParam("id").value_or(""));
  EXPECT_EQ(asked, (std::vector<std::string>{"m15566778890", "m16677889901", "m17263549081",
                                             "m17788990012"}));
  EXPECT_EQ(out.summary.rows, 4);
  // Counts the seeded row, which is not asked for again.
  EXPECT_EQ(out.summary.alreadyWritten, 1);
  EXPECT_EQ(f.host.Statuses().back(), "全カテゴリ : 4/4件 取得中");
}

// An answer whose layout shifted still gives its row; the run names it.
TEST(ShopsRun, ChangedLayoutIsReportedWithTheRows) {
  RunFixture f;
  const std::string answer =
      WithChangedCondition(ReadBytes(E2eDir() / "catalog" / "items" / "m27103948571.json"));
  // Every item request gets the same changed answer, so both items count as mismatched.
  f.sim->AddRoute("GET", "/items/get", FixedAnswer(answer), sim::RouteKind::Api);
  SearchConditions c;
  c.count = 2;
  const RunOutcome out = f.Run(c);
  EXPECT_EQ(out.resultCode, RunResult::LayoutChanged);
  EXPECT_EQ(out.summary.rows, 2);
  EXPECT_EQ(out.summary.items.layoutMismatches, 2);
  // The column set is copied into a range for LayoutMismatchLine; the message must name both
  // columns and the count 2.
  EXPECT_EQ(LayoutMismatchLine(out.summary.items.layoutMismatches,
                               {out.summary.items.mismatchColumns.begin(),
                                out.summary.items.mismatchColumns.end()}),
            "2件の商品で応答の形式が想定と異なります（列: 商品ID, 商品の状態）。"
            "サイトの形式が変わった可能性があります。");
}

}  // namespace
}  // namespace brisvane::test
