// The brand list read as the JSON it is, on answers in the real layout and on
// the awkward entries and broken answers the service sends.
#include <gtest/gtest.h>

#include "RowPrinters.h"

#include "refdata/BrandRebuild.h"

namespace brisvane {
namespace {

// Wraps the given brand objects in one group under the initial ア, inside an otherwise complete
// answer. The trailing newline after the document still lets every case built here be read.
std::string Answer(const std::string& brands) {
  return R"({"result":"OK","data":[{"brand_initial":"ア","brands":[)" + brands +
         R"(]}],"meta":{"is_last":true,"requested":"1660000000"}})" + "\n";
}

// Escapes include a surrogate pair, which becomes one four-byte UTF-8 character. A quoted code is
// trimmed and loses its leading zeros, while a fraction, a boolean, null, a missing id or trailing
// letters skip the entry.
TEST(BrandParse, BrandsByTable) {
  struct Case {
    const char* label;
    std::string answer;
    std::vector<BrandRow> expected;
    // Entries met in the answer, skipped ones included: the case of bad codes has six entries but
    // gives one row.
    int counted;
  } cases[] = {
      {"the real layout, two groups",
       R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":23,"name":"アー ヴェ ヴェ","sub_name":"a.v.v"},)"
       R"({"id":24,"name":"アーカー","sub_name":"AHKAH"}]},{"brand_initial":"イ","brands":[{"id":7,"name":"イー","sub_name":"E"}]}],)"
       R"("meta":{"is_last":true}})",
       {{"アー ヴェ ヴェ", "a.v.v", "23"}, {"アーカー", "AHKAH", "24"}, {"イー", "E", "7"}},
       3},
      {"escapes decoded",
       Answer(
           R"({"id":5,"name":"エイチアンドエム","sub_name":"H\u0026M"},{"id":6,"name":"\"ク\" \\ \/","sub_name":"\u003cA\u003e \ud83d\ude00"})"),
       {{"エイチアンドエム", "H&M", "5"}, {"\"ク\" \\ /", "<A> \xF0\x9F\x98\x80", "6"}},
       2},
      {"commas kept in both names",
       Answer(
           R"({"id":14284,"name":"シー, ズ","sub_name":"BABY,THE STARS SHINE BRIGHT"},{"id":3,"name":"エ","sub_name":"E"})"),
       {{"シー, ズ", "BABY,THE STARS SHINE BRIGHT", "14284"}, {"エ", "E", "3"}},
       2},
      {"brackets and braces inside a name stay",
       Answer(R"({"id":8613,"name":"ツイン}","sub_name":"T2[in]"})"),
       {{"ツイン}", "T2[in]", "8613"}},
       1},
      {"an apostrophe is stored as ’, blanks at the ends trimmed",
       Answer(R"({"id":26,"name":" アークテリクス ","sub_name":"ARC'TERYX"})"),
       {{"アークテリクス", "ARC\xE2\x80\x99TERYX", "26"}},
       1},
      {"a quoted code is that number",
       Answer(
           R"({"id":"0042","name":"ア","sub_name":"A"},{"id":" 7 ","name":"イ","sub_name":"I"})"),
       {{"ア", "A", "42"}, {"イ", "I", "7"}},
       2},
      {"a null, missing or unreadable code skips the entry",
       Answer(
           R"({"id":null,"name":"ア","sub_name":"A"},{"name":"イ","sub_name":"I"},{"id":"12a","name":"ウ","sub_name":"U"},)"
           R"({"id":1.5,"name":"エ","sub_name":"E"},{"id":true,"name":"オ","sub_name":"O"},{"id":9,"name":"カ","sub_name":"K"})"),
       {{"カ", "K", "9"}},
       6},
      {"a missing or null name is empty",
       Answer(R"({"id":1,"sub_name":"A"},{"id":2,"name":null,"sub_name":null})"),
       {{"", "A", "1"}, {"", "", "2"}},
       2},
      {"no brands", R"({"result":"OK","data":[],"meta":{}})", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BrandListRead read = ReadBrandList(c.answer);
    // ASSERT ends the whole test at the first case whose status is not Read, before its rows are
    // compared.
    ASSERT_EQ(read.status, BrandListStatus::Read);
    EXPECT_EQ(read.list.brands, c.expected);
    EXPECT_EQ(read.list.counted, c.counted);
  }
}

// Incomplete covers anything that is not one whole well-formed JSON document: cut text, an empty
// answer, HTML, a second document or broken UTF-8. OtherLayout covers a document that parses but
// lacks a data list of groups holding brand objects.
TEST(BrandParse, OnlyAWholeDocumentOfTheLayoutIsRead) {
  // Two brands in a complete answer, cut at various points by the cases below.
  const std::string whole =
      Answer(R"({"id":1,"name":"ア","sub_name":"A"},{"id":2,"name":"イ","sub_name":"I"})");
  struct Case {
    const char* label;
    std::string answer;
    BrandListStatus status;
  } cases[] = {
      {"cut at 30 %", whole.substr(0, whole.size() * 3 / 10), BrandListStatus::Incomplete},
      {"cut before the last brace", whole.substr(0, whole.rfind('}')), BrandListStatus::Incomplete},
      {"cut right after a key",
       R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":1,"name":"ア","sub_name")",
       BrandListStatus::Incomplete},
      {"empty", "", BrandListStatus::Incomplete},
      {"an HTML error page", "<html><body>503</body></html>", BrandListStatus::Incomplete},
      {"a second document after the first", whole + "{}", BrandListStatus::Incomplete},
      {"broken UTF-8", Answer("{\"id\":1,\"name\":\"\xE3\x82\",\"sub_name\":\"A\"}"),
       BrandListStatus::Incomplete},
      {"an error answer",
       R"({"result":"error","errors":[{"code":"Unauthorized","message":"x"}],"meta":{}})",
       BrandListStatus::OtherLayout},
      {"data not a list", R"({"data":{"brands":[]}})", BrandListStatus::OtherLayout},
      {"a group without brands", R"({"data":[{"brand_initial":"ア"}]})",
       BrandListStatus::OtherLayout},
      {"a brand that is no object", Answer(R"({"id":1,"name":"ア","sub_name":"A"},"イ")"),
       BrandListStatus::OtherLayout},
      {"a list at the top", "[1,2]", BrandListStatus::OtherLayout},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadBrandList(c.answer).status, c.status) << c.label;
  }
}

// The data set: the reading as the name, the name shown as the second name,
// the rest kept for the lookup; what is left out is counted with its cause,
// and a NUL is taken out of a name, never ending it.
TEST(BrandParse, DataSetRowsAndWhatIsLeftOut) {
  // The data-set layout is a top-level "itemBrands" list of flat objects, with no groups.
  const BrandListRead read = ReadBrandDataSet(
      R"json({"itemBrands":[)json"
      R"json({"id":"3284","name":"象印","subname":"ZOJIRUSHI","initial":"ソ","jaPronunciation":"ゾウジルシ","nameJaFurigana":"ゾウジルシ"},)json"
      R"json({"id":"99","name":"adidas","subname":"adidas","jaPronunciation":"アディダス","nameJaFurigana":"アディダス","imageUrls":{}},)json"
      R"json({"id":"1","name":"179/WG","jaPronunciation":"イチナナキュウダブルジイ","nameJaFurigana":"イチナナキュウダブルジー"},)json"
      R"json({"id":7,"name":"Levi's","subname":"Levi's"},)json"
      R"json({"id":"12","name":"NU\u0000LL","nameJaFurigana":"ヌ\u0000ル"},)json"
      R"json({"id":"abc","name":"文字のID"},{"name":"IDなし"},{"id":"99","name":"二度目"}]})json");
  ASSERT_EQ(read.status, BrandListStatus::Read);
  // The furigana becomes the name and the shown name becomes the second name. A subname differing
  // from the name (ZOJIRUSHI) and a pronunciation differing from the furigana are kept as further
  // spellings, while adidas, whose copies match, gets none. The numeric id 7 is accepted like a
  // quoted one.
  EXPECT_EQ(read.list.brands,
            (std::vector<BrandRow>{
                {"ゾウジルシ", "象印", "3284", {"ZOJIRUSHI"}},
                {"アディダス", "adidas", "99"},
                {"イチナナキュウダブルジー", "179/WG", "1", {"イチナナキュウダブルジイ"}},
                {"Levi\xE2\x80\x99s", "Levi\xE2\x80\x99s", "7"},  // no reading: the name shown
                {"ヌル", "NULL", "12"},
            }));
  // All eight entries, including the three that are left out.
  EXPECT_EQ(read.list.counted, 8);
  // The "abc" id and the entry with no id at all.
  EXPECT_EQ(read.list.withoutCode, 2);
  // The second entry with id 99; the first one, adidas, is the one kept.
  EXPECT_EQ(read.list.duplicates, 1);
  // One NUL in each name of entry 12, giving "NULL" and "ヌル".
  EXPECT_EQ(read.list.nulRemoved, 2);
  // A parsed document without "itemBrands" is another layout, while text cut inside the list is
  // incomplete.
  EXPECT_EQ(ReadBrandDataSet(R"({"data":[]})").status, BrandListStatus::OtherLayout);
  EXPECT_EQ(ReadBrandDataSet(R"({"itemBrands":[)").status, BrandListStatus::Incomplete);
}

}  // namespace
}  // namespace brisvane
