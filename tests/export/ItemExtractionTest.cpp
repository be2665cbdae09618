// Item answers read by the column table: the marketplace's real layouts checked
// through the bytes of the CSV row each one yields, the value rules on the
// awkward answers, and what counts as a changed layout.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Cp932Bytes.h"
#include "text/TextRoutines.h"
#include "export/CsvWriter.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"
#include "net/HttpFetch.h"

namespace brisvane {
namespace {

using test::IconvCp932;
using test::QuotedLineUtf8;

// Stands in for the {{BASE}} placeholder in the fixture files, so Expected can build the same
// photo addresses.
constexpr const char* kPhotoBase = "https://img.test";

// If the file is missing, the stream reads nothing and the result is an empty string. The
// parameterized test reports that as a missing fixture.
std::string ReadFixture(const std::string& itemId) {
  std::ifstream in(std::string(BRISVANE_CATALOG_DIR) + "/items/" + itemId + ".json",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReplaceAll(text, "{{BASE}}", kPhotoBase);
  return text;
}

using nlohmann::json;

// The answer's text read as ProcessItem reads it.
std::optional<ItemReading> Read(std::string_view text, std::string_view itemId = "m1") {
  // The answer is parsed and then read with a default ServiceConfig. An answer without an item
  // gives nullopt.
  return ReadItemAnswer(ParseAnswerJson(text), itemId, ServiceConfig{});
}

// The default writer produces code page 932 with no formula guard. The row must be accepted,
// because every record here carries an id.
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

// Each code page 932 character is one or two bytes and becomes at most three UTF-8 bytes, so three
// times the input size plus a margin is enough room.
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
  // Keys are 1-based column numbers, as in the CSV header.
  std::map<int, std::string> fields;  // as the CSV shows them; others empty
  int photos;                         // orig photos _1.._n
};

// Turns the 1-based keys into array indices. Column 1 is always the id and column 45 the item
// page. For photos = 3, indices 24 to 26 hold the _1, _2 and _3 addresses under kPhotoBase.
std::array<std::string, 45> Expected(const FixtureCase& c) {
  std::array<std::string, 45> row;
  for (const auto& [column, text] : c.fields) row[static_cast<std::size_t>(column - 1)] = text;
  row[0] = c.itemId;
  row[44] = std::string("https://jp.mercari.com/item/") + c.itemId;
  std::size_t k = 24;  // the first photo column
  for (int n = 1; n <= c.photos; ++n, ++k) {
    row[k] = std::string(kPhotoBase) + "/item/detail/orig/photos/" + c.itemId + "_" +
             std::to_string(n) + ".jpg";
  }
  return row;
}

// OneTo(3) is "1,2,3". OneTo(121) gives a name holding 120 commas.
std::string OneTo(int last) {
  std::string s;
  for (int n = 1; n <= last; ++n) s += (n > 1 ? "," : "") + std::to_string(n);
  return s;
}

// The '?' characters in the third case are written as they appear after conversion, because
// IconvCp932 throws on any character outside code page 932. Its answer has 25 photos, but only 20
// photo columns exist. A case without column 6 expects an empty listing time.
const FixtureCase kFixtures[] = {
    {"2022 sold, buyer, evidence after pager_id",
     "m90000000001",
     {{2, "CD -Phat, Pinky, Powerful & Hard!!- 初回盤"},
      {3, "帯付き, 美品です。 再生確認済み & ケースに小傷あり。 よろしくお願いします, 即購入OK"},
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
     {{2, "ニット セーター, 白 (M)"},
      {3, "サイズMです。 着用2回, 毛玉なし。  ペット・喫煙者なし"},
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
      {21, "たなか, 商店"},
      {22, "1500"},
      {23, "3"},
      {24, "https://jp.mercari.com/user/profile/334455667"}},
     20},
    {"a name of 121 numbers, updated 0",
     "m90000000004",
     {{2, OneTo(121)},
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
    {"photos followed by thumbnails (no photo), updated 1",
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
     2},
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
  std::optional<ItemReading> reading = Read(answer, c.itemId);
  ASSERT_TRUE(reading.has_value());
  const ItemRecord* record = &reading->record;

  const std::array<std::string, 45> expected = Expected(c);
  const std::string bytes = RowBytes(*record);

  // Column by column first, read back as a CSV reader honouring quotes would,
  // so a failure names the column.
  std::vector<std::string> got = ReadQuotedFields(Cp932ToUtf8ForTest(bytes));
  ASSERT_EQ(got.size(), 45u);
  for (std::size_t k = 0; k < 45; ++k) EXPECT_EQ(got[k], expected[k]) << "column " << k + 1;

  // Comparing the whole line also checks the quotes, the commas and the final CR LF, which the
  // field reader skips.
  EXPECT_EQ(bytes, IconvCp932(QuotedLineUtf8(expected)));
}

// The item id doubles as the instance name, so each run is named after its fixture file.
INSTANTIATE_TEST_SUITE_P(Catalog, FixtureRows, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& fixture) {
                           return std::string(fixture.param.itemId);
                         });

// Finds the shipping-days cell, closing quote included, in the raw bytes. The tilde between 2 and
// 3 must come out as 81 60, not as '?'.
TEST(ItemExtraction, TildeOfShippingDaysIsFullWidth8160) {
  std::optional<ItemReading> reading = Read(ReadFixture("m90000000001"), "m90000000001");
  ASSERT_TRUE(reading);
  EXPECT_NE(RowBytes(reading->record)
                .find("\"2\x81\x60"
                      "3\x93\xFA\x82\xC5\x94\xAD\x91\x97\""),
            std::string::npos);
}

// Every recorded answer of the site, in each layout it has used, reads
// without a changed layout (the m900000000NN answers are made by hand for
// the value rules, some with members no site sends).
TEST(ItemExtraction, RecordedAnswersReadAsExpected) {
  int answers = 0;
  for (const char* dir : {BRISVANE_CATALOG_DIR "/items", BRISVANE_E2E_CATALOG_DIR "/items"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string id = entry.path().stem().string();
      // The hand-made m900000000NN answers are skipped, because some of them hold members no real
      // answer sends.
      if (id.starts_with("m900000000")) continue;
      SCOPED_TRACE(id);
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ReplaceAll(text, "{{BASE}}", kPhotoBase);
      std::optional<ItemReading> reading = Read(text, id);
      ASSERT_TRUE(reading);
      EXPECT_EQ(reading->layoutColumns, std::vector<int>{});
      ++answers;
    }
  }
  // A lower bound on the count makes an empty or wrong directory fail the test instead of passing
  // with nothing checked.
  EXPECT_GE(answers, 34);
}

// A small item answer in the 2026 layout, for the tables below.
json BaseItem() {
  // Has two photos, an empty photo_paths and a thumbnail, so the photo rules in the tables can be
  // seen acting on it.
  return json::parse(
      R"({"id":"m1","seller":{"id":42,"name":"店","ratings":{"good":10,"normal":1,"bad":2}},)"
      R"("status":"on_sale","name":"名前","price":70000,"description":"説明",)"
      R"("photos":["https://p.test/1.jpg?9","https://p.test/2.jpg"],"photo_paths":[],)"
      R"("thumbnails":["https://p.test/t.jpg"],)"
      R"("item_category":{"id":3,"name":"葉","parent_category_name":"枝","root_category_name":"根"},)"
      R"("item_condition":{"id":1,"name":"新品"},"item_size":null,"item_brand":{"id":1,"name":"ブランド"},)"
      R"("shipping_payer":{"id":2,"name":"送料込み"},"shipping_method":{"id":14,"name":"便"},)"
      R"("shipping_from_area":{"id":13,"name":"東京都"},"shipping_duration":{"id":1,"name":"1~2日で発送"},)"
      R"("shipping_class":{"id":1,"request_class_display_name":"60サイズ"},)"
      R"("num_likes":5,"num_comments":1,"comments":[],"updated":1700000000,"pager_id":1})");
}

// Wraps the item in the "result":"OK" envelope that ReadItemAnswer expects.
std::string Answer(const json& data) {
  return json{{"result", "OK"}, {"data", data}, {"meta", json::object()}}.dump();
}

// The value rules, and words inside values that name other members: a
// seller's text never steers another column.
TEST(ItemExtraction, ValueRulesByTable) {
  struct Case {
    const char* label;
    std::function<void(json&)> change;
    std::map<int, std::string> cells;  // the cells this case is about
  };
  // Names other members and gives values for them. If the reading scanned text instead of
  // following the JSON structure, these words would leak into the price, status, likes, photo,
  // seller and category columns.
  const std::string decoy =
      "定価, price, 5000円, status, sold_out, num_likes, 999, photos, "
      "https://evil.test/x.jpg, seller, {\"id\":7}, pager_id, 1";
  const Case cases[] = {
      {"words of other members in a description",
       [&](json& d) { d["description"] = decoy; },
       {{col::Description, decoy},
        {col::Price, "70000"},
        {col::SaleStatus, "販売中"},
        {col::Likes, "5"},
        {col::Photo1, "https://p.test/1.jpg"},
        {col::SellerId, "42"},
        {col::Category1, "根"}}},
      {"in a name",
       [&](json& d) { d["name"] = decoy; },
       {{col::Name, decoy}, {col::Price, "70000"}, {col::SaleStatus, "販売中"}}},
      {"in a seller name",
       [&](json& d) { d["seller"]["name"] = decoy; },
       {{col::SellerName, decoy}, {col::SellerId, "42"}, {col::SellerBad, "2"}}},
      {"the texts' own rules",
       [](json& d) {
         // Tab becomes a space, the control character is dropped, and the ends are trimmed, giving
         // "a b".
         d["name"] = " a\tb\u0001 ";
         d["description"] = "a\n\nb\r\nc\u0026<";
       },
       {{col::Name, "a b"}, {col::Description, "a b c&<"}}},
      {"quoted numbers keep their digits",
       [](json& d) {
         // The cells keep the digits even though LayoutMismatches flags a quoted price.
         d["price"] = "70000";
         d["seller"]["id"] = "42";
       },
       {{col::Price, "70000"}, {col::SellerId, "42"}}},
      {"nulls leave empty cells",
       [](json& d) {
         d["item_brand"] = nullptr;
         d["num_comments"] = nullptr;
         // item_size is already null in BaseItem, which is why the Size cell is checked as well.
         d["shipping_class"] = nullptr;
       },
       {{col::Brand, ""}, {col::Comments, ""}, {col::ShippingSize, ""}, {col::Size, ""}}},
      {"status other than on_sale",
       [](json& d) { d["status"] = "trading"; },
       {{col::SaleStatus, "売り切れ"}}},
      {"full-width tilde",
       [](json& d) { d["shipping_duration"]["name"] = "4~7日"; },
       {{col::ShippingDays,
         "4\xEF\xBD\x9E"
         "7日"}}},
      {"photos: https only, cut at ?, at most 20, never thumbnails",
       [](json& d) {
         // The http address is dropped, so Photo1 is 1.jpg. The query after '?' is cut off, and
         // only the first 20 of the 25 https addresses get columns.
         d["photos"] = json::array({"http://p.test/0.jpg"});
         for (int n = 1; n <= 25; ++n)
           d["photos"].push_back("https://p.test/" + std::to_string(n) + ".jpg?x=1");
       },
       {{col::Photo1, "https://p.test/1.jpg"}, {col::Photo1 + 19, "https://p.test/20.jpg"}}},
      {"category names from the deepest object that names them",
       [](json& d) {
         // The root name comes from item_category_ntiers. Because that object has no parent name,
         // the parent and leaf names still come from item_category.
         d["item_category_ntiers"] = {{"id", 9}, {"name", "葉2"}, {"root_category_name", "根2"}};
       },
       {{col::Category1, "根2"}, {col::Category2, "枝"}, {col::Category3, "葉"}}},
      {"listing time", [](json& d) { d["updated"] = 1; }, {{col::ListedAt, "1970/01/01 09:00"}}},
      {"listing time 0", [](json& d) { d["updated"] = 0; }, {{col::ListedAt, ""}}},
      {"pages",
       [](json&) {},
       {{col::SellerPage, "https://jp.mercari.com/user/profile/42"},
        {col::ItemPage, "https://jp.mercari.com/item/m1"},
        {col::Photo1 + 2, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json data = BaseItem();
    // Each case starts from a fresh BaseItem, so no change carries over into the next case.
    c.change(data);
    std::optional<ItemReading> reading = Read(Answer(data));
    ASSERT_TRUE(reading);
    for (const auto& [column, text] : c.cells) EXPECT_EQ(reading->record[column], text) << column;
  }
}

// Text a JSON decoder refuses spoils its own value only, and an answer is
// read whole whatever its line breaks.
TEST(ItemExtraction, LoneSurrogateAndLineBreaksOfTheAnswer) {
  std::string text = Answer(BaseItem());
  // The lone high surrogate is replaced within the name only. The valid pair after it still
  // decodes, the description is untouched, and no column is flagged.
  ReplaceAll(text, R"("name":"名前")", R"("name":"a\ud800b \ud83d\ude00")");
  std::optional<ItemReading> reading = Read(text);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->record[col::Name],
            "a\xEF\xBF\xBD"
            "b \xF0\x9F\x98\x80");
  EXPECT_EQ(reading->record[col::Description], "説明");
  EXPECT_EQ(reading->layoutColumns, std::vector<int>{});

  // A pretty-printed body with line breaks in the envelope has to read the same as a one-line one.
  reading = Read(BaseItem().dump(2).insert(0, "{\"result\":\"OK\",\n\"data\":") + "\n}\n");
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->record[col::Price], "70000");
  EXPECT_EQ(reading->record[col::Photo1 + 1], "https://p.test/2.jpg");

  // An invalid byte inside a string still parses to an object. A truncated body or an HTML page
  // gives a discarded value rather than an exception.
  EXPECT_TRUE(ParseAnswerJson("{\"data\":{\"id\":\"m1\",\"name\":\"\xFF\"}}").is_object());
  EXPECT_TRUE(ParseAnswerJson("{\"data\":{\"id\":\"m1\",\"name\":\"cut").is_discarded());
  EXPECT_TRUE(ParseAnswerJson("<html>503</html>").is_discarded());
}

// A changed layout is what the JSON says: a member the row needs missing,
// null or of another type, or an unknown status; the row keeps what reads.
TEST(ItemExtraction, ChangedLayoutNamesItsColumns) {
  struct Case {
    const char* label;
    std::function<void(json&)> change;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"as the site sends it", [](json&) {}, {}},
      {"optional members absent",
       [](json& d) {
         // Missing optional members flag nothing. Only members the row requires count as a changed
         // layout.
         d.erase("item_brand");
         d.erase("shipping_class");
         d["item_category"].erase("parent_category_name");
       },
       {}},
      {"a member added anywhere",
       [](json& d) {
         d["item_condition"] = {{"code", "NEW"}, {"id", 1}, {"name", "新品"}};
       },
       {}},
      {"a quoted price", [](json& d) { d["price"] = "70000"; }, {col::Price}},
      {"a number for a text", [](json& d) { d["item_condition"]["name"] = 3; }, {col::Condition}},
      {"a required null", [](json& d) { d["item_condition"] = nullptr; }, {col::Condition}},
      {"missing counts",
       [](json& d) {
         d.erase("num_likes");
         d["seller"].erase("ratings");
       },
       {col::Likes, col::SellerGood, col::SellerBad}},
      {"an unknown status",
       [](json& d) { d["status"] = "ITEM_STATUS_ON_SALE"; },
       {col::SaleStatus}},
      {"photos not all addresses",
       [](json& d) {
         // One photo that is not an address flags only Photo1, which stands for all the photo
         // columns.
         d["photos"].push_back(json{{"uri", "x"}});
       },
       {col::Photo1}},
      {"photos not a list", [](json& d) { d["photos"] = "https://p.test/1.jpg"; }, {col::Photo1}},
      {"another item's answer", [](json& d) { d["id"] = "m2"; }, {col::ItemId}},
      {"a key step into a text",
       [](json& d) { d["seller"] = "42"; },
       {col::SellerId, col::SellerName, col::SellerGood, col::SellerBad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json data = BaseItem();
    c.change(data);
    std::optional<ItemReading> reading = Read(Answer(data));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->layoutColumns, c.columns);
    EXPECT_EQ(reading->record[col::ItemId], "m1");
  }
  // The row still holds what reads: a quoted price is the price.
  json data = BaseItem();
  data["price"] = "70000";
  EXPECT_EQ(Read(Answer(data))->record[col::Price], "70000");
}

TEST(ItemExtraction, AnswerWithoutAnItemGivesNoRow) {
  // Each of these lacks a data object with an id: null, no envelope, empty or non-object data, or
  // an error answer.
  for (const char* text :
       {"null", "{}", R"({"result":"OK","data":{}})", R"({"result":"OK","data":[]})",
        R"({"result":"OK","data":{"name":"x"}})", R"({"result":"OK","data":"m1"})",
        R"({"result":"error","errors":[{"code":"X","message":""}],"meta":{}})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read(text));
  }
}

TEST(ItemExtraction, LayoutLineNamesTheColumns) {
  // The photo columns are named once, without a number, whichever photo index is flagged.
  EXPECT_EQ(LayoutMismatchLine(12, {col::Price, col::SellerId, col::Photo1 + 3}),
            "12件の商品で応答の形式が想定と異なります（列: 価格, 出品者ID, 商品画像パス）。"
            "サイトの形式が変わった可能性があります。");
}

TEST(JapanListingTime, ReadsDecimalSecondsInJapanTime) {
  // The machine's own zone must not matter.
  setenv("TZ", "America/Los_Angeles", 1);
  tzset();
  // Fractions are dropped, so "1.9" is 09:00. "1e3" is 1000 seconds, or 16 minutes 40 seconds, so
  // 09:16. 253402268399 is the last second of year 9999 and the next second gives empty. Zero,
  // negative values, trailing junk, nan, inf and empty text also give empty.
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
