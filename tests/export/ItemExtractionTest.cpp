// Field extraction from item answers in the marketplace's real layouts, checked
// through the bytes of the CSV row each one yields.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Cp932Bytes.h"
#include "text/TextRoutines.h"
#include "export/CsvWriter.h"
#include "export/ItemExtraction.h"

namespace brisvane {
namespace {

using test::IconvCp932;
using test::QuotedLineUtf8;

constexpr const char* kPhotoBase = "https://img.test";

std::string ReadFixture(const std::string& itemId) {
  std::ifstream in(std::string(BRISVANE_CATALOG_DIR) + "/items/" + itemId + ".json",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReplaceAll(text, "{{BASE}}", kPhotoBase);
  return text;
}

std::optional<ItemRecord> Extract(std::string_view line, std::string_view itemId = "m1",
                                  bool terminate = false) {
  std::atomic<bool> flag{terminate};
  std::vector<std::string> pieces;
  return ExtractItemFromLine(line, itemId, ServiceConfig{}, flag, pieces);
}

std::string RowBytes(const ItemRecord& record) {
  std::ostringstream out;
  CsvWriter writer(out);
  EXPECT_TRUE(writer.WriteRow(record));
  return out.str();
}

// A CSV reader that honours double quotes (no escapes), for the fields of a row.
std::vector<std::string> ReadQuotedFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t p = 0;
  while (p < line.size() && line[p] == '"') {
    std::size_t close = line.find('"', p + 1);
    if (close == std::string_view::npos) break;
    fields.emplace_back(line.substr(p + 1, close - p - 1));
    p = close + 1;
    if (p < line.size() && line[p] == ',') ++p;
  }
  return fields;
}

std::string Cp932ToUtf8ForTest(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(bytes.size() * 3 + 4, '\0');
  char* src = const_cast<char*>(bytes.data());
  std::size_t srcLeft = bytes.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

struct FixtureCase {
  const char* label;
  const char* itemId;
  std::map<int, std::string> fields;  // as the CSV shows them; others empty
  int photos;                         // orig photos _1.._n
  std::vector<std::string> morePhotos = {};
};

std::array<std::string, 45> Expected(const FixtureCase& c) {
  std::array<std::string, 45> row;
  for (const auto& [column, text] : c.fields) row[static_cast<std::size_t>(column - 1)] = text;
  row[0] = c.itemId;
  row[44] = std::string("https://jp.mercari.com/item/") + c.itemId;
  int k = 0;
  for (int n = 1; n <= c.photos; ++n, ++k) {
    row[static_cast<std::size_t>(24 + k)] = std::string(kPhotoBase) + "/item/detail/orig/photos/" +
                                            c.itemId + "_" + std::to_string(n) + ".jpg";
  }
  for (const auto& url : c.morePhotos) row[static_cast<std::size_t>(24 + k++)] = url;
  return row;
}

std::string OneToHundred() {
  std::string s;
  for (int n = 1; n <= 100; ++n) s += (n > 1 ? "," : "") + std::to_string(n);
  return s;
}

const FixtureCase kFixtures[] = {
    {"2022 sold, buyer, evidence after pager_id",
     "m90000000001",
     {{2, "CD -Phat,Pinky,Powerful & Hard!!- 初回盤"},
      {3, "帯付き,美品です。 再生確認済み & ケースに小傷あり。 よろしくお願いします,即購入OK"},
      {4, "売り切れ"},
      {5, "1200"},
      {6, "2022/04/21 12:39"},
      {7, "本・音楽・ゲーム"},
      {8, "CD"},
      {9, "邦楽"},
      {12, "未使用に近い"},
      {13, "送料込み(出品者負担)"},
      {14, "らくらくメルカリ便"},
      {15, "東京都"},
      {16, "2～3日で発送"},
      {18, "5"},
      {19, "0"},
      {20, "123456789"},
      {21, "レコード堂 & Co."},
      {22, "120"},
      {23, "1"},
      {24, "https://jp.mercari.com/user/profile/123456789"}},
     3},
    {"2023 on sale, comments, ntiers, second description",
     "m90000000002",
     {{2, "ニット セーター,白 (M)"},
      {3, "サイズMです。 着用2回,毛玉なし。  ペット・喫煙者なし"},
      {4, "販売中"},
      {5, "2980"},
      {6, "2023/11/15 07:13"},
      {7, "レディース"},
      {8, "トップス"},
      {9, "ニット/セーター"},
      {11, "M"},
      {12, "目立った傷や汚れなし"},
      {13, "送料込み(出品者負担)"},
      {14, "ゆうゆうメルカリ便"},
      {15, "大阪府"},
      {16, "4～7日で発送"},
      {17, "ゆうパケット"},
      {18, "12"},
      {19, "2"},
      {20, "223344556"},
      {21, "nana_shop"},
      {22, "48"},
      {23, "0"},
      {24, "https://jp.mercari.com/user/profile/223344556"}},
     2},
    {"2026 brand, size, root category, 25 photos, outside code page 932",
     "m90000000003",
     {{2, "?限定セット ?? 2020?2021 ノベルティ"},
      {3, "全25枚の写真をご確認ください?? 2020?2021年の限定品です。"},
      {4, "売り切れ"},
      {5, "45000"},
      {6, "2026/01/01 09:00"},
      {7, "おもちゃ・ホビー・グッズ"},
      {9, "その他"},
      {10, "ナイキ"},
      {11, "FREE SIZE"},
      {12, "新品、未使用"},
      {13, "着払い(購入者負担)"},
      {14, "未定"},
      {15, "沖縄県"},
      {16, "1～2日で発送"},
      {17, "宅急便 80サイズ"},
      {18, "0"},
      {19, "0"},
      {20, "334455667"},
      {21, "たなか"},
      {22, "1500"},
      {23, "3"},
      {24, "https://jp.mercari.com/user/profile/334455667"}},
     20},
    {"name of 121 pieces, updated 0",
     "m90000000004",
     {{2, OneToHundred()},
      {3, "番号札のセット"},
      {4, "販売中"},
      {5, "300"},
      {7, "その他"},
      {8, "事務/店舗用品"},
      {9, "その他"},
      {12, "やや傷や汚れあり"},
      {13, "送料込み(出品者負担)"},
      {14, "らくらくメルカリ便"},
      {15, "北海道"},
      {16, "2～3日で発送"},
      {18, "1"},
      {19, "0"},
      {20, "445566778"},
      {21, "kazu"},
      {22, "3"},
      {23, "0"},
      {24, "https://jp.mercari.com/user/profile/445566778"}},
     1},
    {"photos followed by thumbnails, updated 1",
     "m90000000005",
     {{2, "ポストカード 2枚"},
      {3, "写真の2枚です"},
      {4, "販売中"},
      {5, "350"},
      {6, "1970/01/01 09:00"},
      {7, "本・音楽・ゲーム"},
      {8, "コレクション"},
      {9, "使用済切手/官製はがき"},
      {12, "新品、未使用"},
      {13, "送料込み(出品者負担)"},
      {14, "普通郵便(定形、定形外)"},
      {15, "福岡県"},
      {16, "4～7日で発送"},
      {18, "0"},
      {19, "0"},
      {20, "556677889"},
      {21, "mika"},
      {22, "7"},
      {23, "0"},
      {24, "https://jp.mercari.com/user/profile/556677889"}},
     2,
     {"https://img.test/thumb/photos/m90000000005_1.jpg"}},
    {"updated not a number, empty description",
     "m90000000006",
     {{2, "文庫本 まとめ売り"},
      {4, "売り切れ"},
      {5, "999"},
      {7, "本・音楽・ゲーム"},
      {8, "本"},
      {9, "文学/小説"},
      {12, "傷や汚れあり"},
      {13, "送料込み(出品者負担)"},
      {14, "らくらくメルカリ便"},
      {15, "愛知県"},
      {16, "2～3日で発送"},
      {18, "0"},
      {19, "0"},
      {20, "667788990"},
      {21, "yuki"},
      {22, "0"},
      {23, "0"},
      {24, "https://jp.mercari.com/user/profile/667788990"}},
     1},
};

class FixtureRows : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureRows, RowHoldsTheExpectedCodePage932Bytes) {
  const FixtureCase& c = GetParam();
  const std::string answer = ReadFixture(c.itemId);
  ASSERT_FALSE(answer.empty()) << "missing fixture " << c.itemId;
  std::optional<ItemRecord> record = Extract(SplitLines(answer).at(0), c.itemId);
  ASSERT_TRUE(record.has_value());

  const std::array<std::string, 45> expected = Expected(c);
  const std::string bytes = RowBytes(*record);

  // Column by column first, read back as a CSV reader honouring quotes would,
  // so a failure names the column.
  std::vector<std::string> got = ReadQuotedFields(Cp932ToUtf8ForTest(bytes));
  ASSERT_EQ(got.size(), 45u);
  for (std::size_t k = 0; k < 45; ++k) EXPECT_EQ(got[k], expected[k]) << "column " << k + 1;

  EXPECT_EQ(bytes, IconvCp932(QuotedLineUtf8(expected)));
}

INSTANTIATE_TEST_SUITE_P(Catalog, FixtureRows, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                           return std::string(info.param.itemId);
                         });

TEST(ItemExtraction, TildeOfShippingDaysIsFullWidth8160) {
  std::optional<ItemRecord> record = Extract(SplitLines(ReadFixture("m90000000001")).at(0));
  ASSERT_TRUE(record);
  EXPECT_NE(RowBytes(*record).find("\"2\x81\x60"
                                   "3\x93\xFA\x82\xC5\x94\xAD\x91\x97\""),
            std::string::npos);
}

TEST(ItemExtraction, BlankOrEmptyFirstLineGivesNoRecord) {
  EXPECT_FALSE(Extract(""));
  EXPECT_FALSE(Extract(" \t \x01 "));
}

TEST(ItemExtraction, AnyFirstLineGivesIdAndItemPage) {
  // An error answer is not an item record but still has a first line.
  std::optional<ItemRecord> r = Extract(
      R"({"result":"error","errors":[{"code":"RecordNotFoundException","message":"not found"}],"meta":{}})",
      "m42");
  ASSERT_TRUE(r);
  for (int column = 2; column <= 44; ++column) EXPECT_EQ((*r)[column], "") << column;
  EXPECT_EQ((*r)[col::ItemId], "m42");
  EXPECT_EQ((*r)[col::ItemPage], "https://jp.mercari.com/item/m42");
}

TEST(ItemExtraction, RepeatedKeysOverwriteExceptDescription) {
  std::optional<ItemRecord> r = Extract(
      R"({"id":"m1","status":"on_sale","name":"A","price":100,"description":"first","photos":[],)"
      R"("status":"sold_out","name":"B","price":200,"description":"second","photos":[],"x":1})");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[col::Name], "B");
  EXPECT_EQ((*r)[col::SaleStatus], "売り切れ");
  EXPECT_EQ((*r)[col::Price], "200");
  EXPECT_EQ((*r)[col::Description], "first");
}

TEST(ItemExtraction, SaleStatusAndNameJoining) {
  struct Case {
    const char* label;
    const char* member;
    const char* status;
    const char* name;
  };
  const Case cases[] = {
      {"on_sale", R"("status":"on_sale","name":"a, b ,c","price":1)", "販売中", "a,b,c"},
      {"on_sale inside", R"("status":"xon_salex","name":"a","price":1)", "販売中", "a"},
      {"sold", R"("status":"sold_out","name":"a","price":1)", "売り切れ", "a"},
      {"empty status", R"("status":"","name":"a","price":1)", "売り切れ", "a"},
      {"escapes", R"("status":"trading","name":"x \u0026 y \U0026 z","price":1)", "売り切れ",
       "x & y & z"},
  };
  for (const Case& c : cases) {
    std::optional<ItemRecord> r = Extract(std::string(R"({"id":"m1",)") + c.member + "}");
    ASSERT_TRUE(r) << c.label;
    EXPECT_EQ((*r)[col::SaleStatus], c.status) << c.label;
    EXPECT_EQ((*r)[col::Name], c.name) << c.label;
  }
}

TEST(ItemExtraction, DescriptionCleanUp) {
  std::optional<ItemRecord> r =
      Extract(R"({"id":"m1","description":"a\n\nb\nc\r\nd, e \u0026 f\r","photo_x":1,"z":"g"})");
  ASSERT_TRUE(r);
  // "\n\n" gives one blank, "\r" is dropped, the join drops the blank after a comma,
  // and the scan stops at the first piece beginning with "photo".
  EXPECT_EQ((*r)[col::Description], "a b c d,e & f");
}

TEST(ItemExtraction, JsonEscapesAreDecodedAfterEachColumnsCleanUp) {
  struct Case {
    const char* label;
    std::string answer;
    int column;
    std::string expected;
  };
  auto item = [](const std::string& name, const std::string& description = "d") {
    return R"({"id":"m1","status":"on_sale","name":")" + name + R"(","price":1,"description":")" +
           description + R"(","photos":[]})";
  };
  const Case cases[] = {
      {"angle brackets", item(R"(\u003c非売品ではありません\u003e)"), col::Name,
       "<非売品ではありません>"},
      {"escaped quotes", item(R"(Tシャツ \"LOVE\" 白)"), col::Name, "Tシャツ \"LOVE\" 白"},
      {"a backslash, a slash", item(R"(a\\b \/ c)"), col::Name, "a\\b / c"},
      {"a backslash before the closing quote", item(R"(C:\\)"), col::Name, "C:\\"},
      {"an escaped backslash before a quote", item(R"(x\\\"y)"), col::Name, "x\\\"y"},
      {"a surrogate pair", item(R"(笑\ud83d\ude00)"), col::Name, "笑\xF0\x9F\x98\x80"},
      {"upper-case hex", item(R"(\u00E9\u00e9)"), col::Name, "\xC3\xA9\xC3\xA9"},
      {"a lone surrogate stays", item(R"(\ud83d x)"), col::Name, "\\ud83d x"},
      {"a control character stays escaped", item(R"(a\u000ab\tc)"), col::Name, "a\\u000ab\\tc"},
      {"an unknown escape stays", item(R"(\q \u12)"), col::Name, "\\q \\u12"},
      {"description: line breaks by its own rule, then quotes",
       item("n", R"(\"A\"\n\nB\r\nC \u003e)"), col::Description, "\"A\" B C >"},
      {"seller name",
       R"({"id":"m1","seller":{"id":5,"name":"\"店\" \u0026 \u003c1\u003e","x":1},"z":1})",
       col::SellerName, "\"店\" & <1>"},
      {"brand", R"({"id":"m1","item_brand":{"id":1,"name":"H\u0026M \"X\"","sub_name":"s"}})",
       col::Brand, "H&M \"X\""},
      {"category",
       R"({"id":"m1","item_category":{"id":1,"name":"\u003cCD\u003e","root_category_name":"\u003c本\u003e"}})",
       col::Category1, "<本>"},
  };
  for (const Case& c : cases) {
    std::optional<ItemRecord> r = Extract(c.answer);
    ASSERT_TRUE(r) << c.label;
    EXPECT_EQ((*r)[c.column], c.expected) << c.label;
  }
}

TEST(ItemExtraction, DescriptionJoinsAtMostHundredPieces) {
  std::string text;
  for (int n = 1; n <= 150; ++n) text += (n > 1 ? "," : "") + std::to_string(n);
  std::optional<ItemRecord> r =
      Extract(R"({"id":"m1","description":")" + text + R"(","photos":[]})");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[col::Description], OneToHundred());
}

TEST(ItemExtraction, KeysShortOfTheirPiecesArePassedOver) {
  struct Case {
    const char* label;
    const char* line;
    int column;
  };
  const Case cases[] = {
      {"ratings needs +5", R"({"id":"m1","ratings":{"good":1,"normal":2}})", col::SellerGood},
      {"seller needs +3", R"({"id":"m1","seller":{"id":5}})", col::SellerId},
      {"price needs +1", R"({"id":"m1","x":1,"price")", col::Price},
      {"updated needs +3", R"({"id":"m1","updated":1650000000}})", col::ListedAt},
      {"item_brand needs +3", R"({"id":"m1","item_brand":{"id":2}})", col::Brand},
  };
  for (const Case& c : cases) {
    std::optional<ItemRecord> r = Extract(c.line);
    ASSERT_TRUE(r) << c.label;
    EXPECT_EQ((*r)[c.column], "") << c.label;
  }
}

TEST(ItemExtraction, SellerWithoutIdMemberKeepsIdColumnsEmpty) {
  std::optional<ItemRecord> r = Extract(R"({"id":"m1","seller":{"num":5,"name":"x, y","z":1}})");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[col::SellerId], "");
  EXPECT_EQ((*r)[col::SellerPage], "");
  EXPECT_EQ((*r)[col::SellerName], "x");
}

TEST(ItemExtraction, PhotoRules) {
  // The only element without a query keeps its closing bracket; pieces without
  // "https://" count towards the 29 looked at.
  std::optional<ItemRecord> r = Extract(
      R"({"id":"m1","photos":["https://a.test/1.jpg"],"photo_paths":["https://a.test/x"]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Photo(1), "https://a.test/1.jpg]");
  EXPECT_EQ(r->Photo(2), "");

  std::string line = R"({"id":"m1","photos":[)";
  for (int n = 1; n <= 28; ++n) line += "\"x" + std::to_string(n) + "\",";
  line += R"("https://a.test/29.jpg?1","https://a.test/30.jpg?1"]})";
  r = Extract(line);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Photo(1), "https://a.test/29.jpg");
  EXPECT_EQ(r->Photo(2), "");
}

TEST(ItemExtraction, TerminateStopsTheScan) {
  std::optional<ItemRecord> r = Extract(R"({"id":"m1","price":5,"num_likes":3})", "m1", true);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[col::Price], "");
  EXPECT_EQ((*r)[col::Likes], "");
}

TEST(JapanListingTime, ReadsDecimalSecondsInJapanTime) {
  // The machine's own zone must not matter.
  setenv("TZ", "America/Los_Angeles", 1);
  tzset();
  const std::pair<const char*, const char*> cases[] = {
      {"1", "1970/01/01 09:00"},
      {"1.9", "1970/01/01 09:00"},
      {"1e3", "1970/01/01 09:16"},
      {"1650512345.5", "2022/04/21 12:39"},
      {"951750000", "2000/02/29 00:00"},
      {"951836399", "2000/02/29 23:59"},
      {"253402268399", "9999/12/31 23:59"},
      {"253402268400", ""},
      {"1e300", ""},
      {"0", ""},
      {"0.0", ""},
      {"-5", ""},
      {"abc", ""},
      {"12abc", ""},
      {"nan", ""},
      {"inf", ""},
      {"", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(JapanListingTime(text), want) << text;
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace brisvane
