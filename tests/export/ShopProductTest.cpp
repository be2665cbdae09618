// The row of a Shops product from its endpoint's answer as the site gives it
// in 2026, column by column, and the smaller rules around it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/ShopProduct.h"

namespace brisvane {
namespace {

using nlohmann::json;

// Reads the recorded answer from the fixtures folder given at build time and parses the whole
// file; a missing or empty file makes json::parse throw, and the test fails.
json Fixture() {
  std::ifstream in(BRISVANE_EXPORT_FIXTURES "/shop-product-2026.json", std::ios::binary);
  return json::parse(
      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Only the item page base is set; the expected shop and product links in columns 24 and 45 are
// built from it.
ServiceConfig Hosts() {
  ServiceConfig c;
  c.itemPageBase = "https://jp.mercari.com";
  return c;
}

TEST(ShopProduct, RowOfTheAnswerColumnByColumn) {
  const auto r = ExtractShopProduct(Fixture(), "2JWDpXc97kLGT6F5i2JLSF", Hosts());
  ASSERT_TRUE(r);
  const std::string photo =
      "https://assets.mercari-shops-static.com/-/large/plain/2JWDpXc97kLGT6F5i2JLSF_";
  // Lists only the columns that should be filled. Column 16 is split into two literals because a
  // hex escape would otherwise swallow the following "2" as a further hex digit.
  const std::map<int, std::string> expected = {
      {1, "2JWDpXc97kLGT6F5i2JLSF"},
      {2, "【公式】ワイヤレスイヤホン Bluetooth 5.3, 防水 & 軽量"},
      {3,
       "高音質のワイヤレスイヤホンです。 ・防水 IPX5 ・連続再生 8時間 即日発送します, "
       "\"ギフト\"包装OK。"},
      {4, "販売中"},
      {5, "1280"},
      {6, "2026/02/13 00:04"},
      {7, "家電・スマホ・カメラ"},
      {8, "オーディオ機器"},
      {9, "イヤフォン"},
      {12, "新品、未使用"},
      {13, "送料込み(出品者負担)"},
      {14, "らくらくメルカリ便"},
      {15, "東京都"},
      {16,
       "1\xEF\xBD\x9E"
       "2日で発送"},
      {18, "34"},
      {20, "Xq3vT8bW2nL5kR7pZ9aD4c"},
      {21, "モバイル雑貨ストア"},
      {24, "https://jp.mercari.com/shops/profile/Xq3vT8bW2nL5kR7pZ9aD4c"},
      {25, photo + "1.jpg@jpg"},
      {26, photo + "2.jpg@jpg"},
      {45, "https://jp.mercari.com/shops/product/2JWDpXc97kLGT6F5i2JLSF"},
  };
  // Every column from 1 to kItemColumns is compared, and any column absent from the map must be
  // empty, so a value written to the wrong column is caught.
  for (int column = 1; column <= static_cast<int>(kItemColumns); ++column) {
    auto it = expected.find(column);
    EXPECT_EQ(r->record[column], it == expected.end() ? std::string() : it->second)
        << "column " << column;
  }
  // A complete answer names no column as unreadable.
  EXPECT_EQ(r->layoutColumns, std::vector<int>{});
}

// Without productDetail, or with categories that are no list, the row keeps
// what reads and names the columns that do not.
TEST(ShopProduct, ChangedLayoutNamesItsColumns) {
  json a = Fixture();
  // Name and price still read without productDetail, so they come from outside it; the ten columns
  // that depend on it are named in column order.
  a.erase("productDetail");
  auto r = ExtractShopProduct(a, "2JWDpXc97kLGT6F5i2JLSF", Hosts());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->record[col::Name], "【公式】ワイヤレスイヤホン Bluetooth 5.3, 防水 & 軽量");
  EXPECT_EQ(r->record[col::Price], "1280");
  EXPECT_EQ(r->record[col::Description], "");
  EXPECT_EQ(r->layoutColumns,
            (std::vector<int>{col::Description, col::Category1, col::Condition, col::ShippingPayer,
                              col::ShippingMethod, col::ShippingFrom, col::ShippingDays,
                              col::SellerId, col::SellerName, col::Photo1}));

  a = Fixture();
  // Categories given as an object instead of a list mark all three category columns, while
  // condition, read from the same productDetail, still reads.
  a["productDetail"]["categories"] = {{"displayName", "イヤフォン"}};
  r = ExtractShopProduct(a, "2JWDpXc97kLGT6F5i2JLSF", Hosts());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->layoutColumns, (std::vector<int>{col::Category1, col::Category2, col::Category3}));
  EXPECT_EQ(r->record[col::Condition], "新品、未使用");
}

TEST(ShopProduct, SoldOutShortCategoriesAndABrand) {
  json a = Fixture();
  // A sold_out tag gives 売り切れ.
  a["productTags"] = {"sold_out"};
  // A single category fills Category1 and leaves the other two empty without naming them as
  // unreadable. An empty photo list likewise leaves Photo1 empty.
  a["productDetail"]["categories"] = json::array({{{"displayName", "その他"}}});
  a["productDetail"]["brand"] = {{"brandId", "1"}, {"displayName", "ナイキ"}};
  a["productDetail"]["photos"] = json::array();
  const auto r = ExtractShopProduct(a, "2JWDpXc97kLGT6F5i2JLSF", Hosts());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->record[col::SaleStatus], "売り切れ");
  EXPECT_EQ(r->record[col::Category1], "その他");
  EXPECT_EQ(r->record[col::Category2], "");
  EXPECT_EQ(r->record[col::Category3], "");
  EXPECT_EQ(r->record[col::Brand], "ナイキ");
  EXPECT_EQ(r->record[col::Photo1], "");
}

TEST(ShopProduct, AnswerThatIsNoProductGivesNoRow) {
  // null, an empty object, an array, an empty name, a numeric name and an error body each give no
  // row.
  for (const char* text :
       {"null", "{}", "[]", R"({"name":""})", R"({"name":5})", R"({"code":5,"message":"x"})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ExtractShopProduct(json::parse(text), "X", Hosts()));
  }
}

// Only a JSON body whose code is 5 counts as not found; code 3, an HTML page and an empty body do
// not.
TEST(ShopProduct, NotFoundIsCodeFiveOnly) {
  EXPECT_TRUE(IsShopProductNotFound(R"({"code":5,"message":"not found","details":[]})"));
  EXPECT_FALSE(IsShopProductNotFound(R"({"code":3,"message":"invalid","details":[]})"));
  EXPECT_FALSE(IsShopProductNotFound("<html><body>404</body></html>"));
  EXPECT_FALSE(IsShopProductNotFound(""));
}

TEST(ShopProduct, IsoTimesInJapanTime) {
  // UTC times are moved 9 hours ahead and seconds are dropped: 15:04:05Z on 2026-02-12 becomes
  // 2026/02/13 00:04. A time that already carries +09:00 stays as it is. A bare date, month 13, a
  // missing zone or an empty text gives an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-02-12T15:04:05Z", "2026/02/13 00:04"},
      {"2026-02-12T15:04:05.999Z", "2026/02/13 00:04"},
      {"2026-12-31T15:00:00Z", "2027/01/01 00:00"},
      {"2026-02-12T09:00:00+09:00", "2026/02/12 09:00"},
      {"2024-02-29T00:00:00Z", "2024/02/29 09:00"},
      {"2026-02-12", ""},
      {"2026-13-01T00:00:00Z", ""},
      {"2026-02-12T15:04:05", ""},
      {"", ""},
  };
  for (const auto& [iso, expected] : cases) EXPECT_EQ(JapanTimeOfIso(iso), expected) << iso;
}

}  // namespace
}  // namespace brisvane
