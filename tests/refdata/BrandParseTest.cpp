// The brand list's entries around each "sub_name", on answers in the real
// layout and on the awkward entries the service sends.
#include <gtest/gtest.h>

#include "RowPrinters.h"

#include "engine/Unicommon.h"
#include "refdata/BrandRebuild.h"

namespace brisvane {
namespace {

std::vector<BrandRow> Parse(const std::string& answer) {
  std::vector<std::string> entries;
  SplitFields(Trim(answer), entries);
  return ParseBrandEntries(entries);
}

std::string Answer(const std::string& brands) {
  return R"({"result":"OK","data":[{"brand_initial":"ア","brands":[)" + brands +
         R"(]}],"meta":{"is_last":true,"requested":"1660000000"}})" + "\n";
}

TEST(BrandParse, AnswersByTable) {
  struct Case {
    const char* label;
    std::string answer;
    std::vector<BrandRow> expected;
  } cases[] = {
      {"the real layout, two groups",
       R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":23,"name":"アー ヴェ ヴェ","sub_name":"a.v.v"},)"
       R"({"id":24,"name":"アーカー","sub_name":"AHKAH"}]},{"brand_initial":"イ","brands":[{"id":7,"name":"イー","sub_name":"E"}]}],)"
       R"("meta":{"is_last":true}})",
       {{"アー ヴェ ヴェ", "a.v.v", "23"}, {"アーカー", "AHKAH", "24"}, {"イー", "E", "7"}}},
      {"brackets inside a name stay; those closing the group after the quote do not",
       Answer(R"({"id":8613,"name":"ツイン","sub_name":"T2[in]"})"), {{"ツイン", "T2[in]", "8613"}}},
      {"an apostrophe is stored as ’",
       Answer(R"({"id":26,"name":"アークテリクス","sub_name":"ARC'TERYX"})"),
       {{"アークテリクス", "ARC\xE2\x80\x99TERYX", "26"}}},
      {"a comma in the name: counted, not written; the next brand is read",
       Answer(R"({"id":1,"name":"ア, イ","sub_name":"AI"},{"id":2,"name":"ウ","sub_name":"U"})"),
       {{}, {"ウ", "U", "2"}}},
      {"a comma in the second name: stored cut at the comma",
       Answer(R"({"id":11998,"name":"イーユーユーエス","sub_name":"EU,US NEW BALANCE"},{"id":3,"name":"エ","sub_name":"E"})"),
       {{"イーユーユーエス", "EU", "11998"}, {"エ", "E", "3"}}},
      {"an entry without an id: counted, not written",
       Answer(R"({"id":1,"name":"ア","sub_name":"A"},{"name":"ノーアイディー","sub_name":"NoId"},{"id":2,"name":"イ","sub_name":"I"})"),
       {{"ア", "A", "1"}, {}, {"イ", "I", "2"}}},
      {"escapes stay as they stand",
       Answer(R"({"id":5,"name":"エイチアンドエム","sub_name":"H\u0026M"})"),
       {{"エイチアンドエム", "H\\u0026M", "5"}}},
      {"\"sub_name\" at position 3: counted, not written",
       R"({"id":7,"name":"X","sub_name":"Y"})", {{}}},
      {"\"sub_name\" at position 4 is read", R"(0,{"id":7,"name":"X","sub_name":"Y"})", {{"X", "Y", "7"}}},
      {"\"sub_name\" as the last entry: counted, not written",
       R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":1,"name":"ア","sub_name")", {{}}},
      {"an empty answer", "", {}},
      {"an error answer", R"({"result":"error","errors":[{"code":"Unauthorized","message":"x"}],"meta":{}})", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.answer), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace brisvane
