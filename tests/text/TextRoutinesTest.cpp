#include <gtest/gtest.h>

#include "text/JsonText.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using Pieces = std::vector<std::string>;

Pieces Fields(std::string_view text) {
  Pieces list{"stale"};
  SplitFields(text, list);
  return list;
}

struct SplitCase {
  const char* label;
  std::string text;
  Pieces expected;
};

TEST(SplitFields, CasesOfTheCommaSplit) {
  const SplitCase cases[] = {
      {"object with text and number", R"({"id":"m1","n":2})", {R"({"id":"m1")", "n", ":2}"}},
      {"doubled quote then final comma", R"("a""b",)", {"a\"b", ""}},
      {"cut off inside a quoted token", R"(x,"abcdef)", {"x", "abcde"}},
      {"cut off right after the quote", R"(x,"a)", {"x", ""}},
      {"blanks are ordinary characters", " a , b ", {" a ", " b "}},
      {"leading comma gives an empty piece", ",a", {"", "a"}},
      {"doubled commas", "a,,b", {"a", "", "b"}},
      {"empty text", "", {}},
      {"comma inside a text value cuts it", R"("name":"a, b")", {"name", R"(:"a)", R"( b")"}},
      {"array of texts",
       R"("photos":["u1","u2"],"k":1)",
       {"photos", R"(:["u1")", "u2", "]", "k", ":1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(c.text), c.expected) << c.label;
  }
}

TEST(SplitFields, RealSearchLineGivesCountAndItemPieces) {
  const std::string line =
      R"({"meta":{"nextPageToken":"v1:1","previousPageToken":"","numFound":"3145","properties":[]},)"
      R"("items":[{"id":"m12345678901","sellerId":"1","status":"ITEM_STATUS_ON_SALE","name":"a, b"},)"
      R"({"id":"m10987654321","sellerId":"2"}]})";
  Pieces p = Fields(line);
  auto count = std::find(p.begin(), p.end(), "numFound");
  ASSERT_NE(count, p.end());
  EXPECT_EQ(*(count + 1), R"(:"3145")");
  EXPECT_NE(std::find(p.begin(), p.end(), R"(:[{"id":"m12345678901")"), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), R"({"id":"m10987654321")"), p.end());
}

// How the paging reads the next page out of an answer without a parser.
TEST(MemberValue, ReadsMembersNotText) {
  struct Case {
    const char* label;
    std::string answer;
    const char* key;
    MemberAt at;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"string value", R"({"meta":{"nextPageToken":"v1:1","numFound":"3"}})", "nextPageToken",
       MemberAt::First, "v1:1"},
      {"empty string", R"({"meta":{"nextPageToken":""}})", "nextPageToken", MemberAt::First, ""},
      {"escapes kept, to the unescaped quote", R"({"t":"a\"b\\","u":1})", "t", MemberAt::First,
       R"(a\"b\\)"},
      {"the key inside a text is no member", R"({"name":"x \"has_next\":true","has_next":false})",
       "has_next", MemberAt::First, "false"},
      {"last of several", R"({"data":[{"pager_id":12,"x":1},{"pager_id":11}]})", "pager_id",
       MemberAt::Last, "11"},
      {"absent", R"({"a":1})", "pager_id", MemberAt::Last, std::nullopt},
      {"string cut short", R"({"nextPageToken":"v1)", "nextPageToken", MemberAt::First,
       std::nullopt},
      {"value at the very end", R"("has_next":)", "has_next", MemberAt::First, ""},
  };
  for (const auto& c : cases) {
    auto value = MemberValue(c.answer, c.key, c.at);
    EXPECT_EQ(value ? std::optional<std::string>(std::string(*value)) : std::nullopt, c.expected)
        << c.label;
  }
}

TEST(SplitByText, DropsEmptyPiecesAndAppends) {
  struct Case {
    const char* text;
    const char* sep;
    Pieces expected;
  } cases[] = {
      {"3,5,", ",", {"3", "5"}},
      {",,7", ",", {"7"}},
      {"", ",", {}},
      {"a<>b<><>c", "<>", {"a", "b", "c"}},
      {"abc", ",", {"abc"}},
  };
  for (const auto& c : cases) {
    Pieces list;
    SplitByText(c.text, c.sep, list);
    EXPECT_EQ(list, c.expected) << c.text;
  }
  Pieces list{"kept"};
  SplitByText("x,y", ",", list);
  EXPECT_EQ(list, (Pieces{"kept", "x", "y"}));
}

TEST(StripTags, CutsTagsAndKeepsAnUnclosedRest) {
  EXPECT_EQ(StripTags("a<b>c</b>d"), "acd");
  EXPECT_EQ(StripTags("a<b"), "a<b");
  EXPECT_EQ(StripTags("<a href=\"x\">name</a> tail<"), "name tail<");
  EXPECT_EQ(StripTags("x<<y>z"), "xz");
}

TEST(TextHelpers, TrimReplaceAndParse) {
  EXPECT_EQ(Trim("\t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
  std::string s = "A\\U0026b\\u0026";
  ReplaceAll(s, "\\u0026", "&");
  EXPECT_EQ(s, "A&b&");
  std::string t = "a:b::c";
  RemoveAll(t, ":");
  EXPECT_EQ(t, "abc");
  EXPECT_EQ(ParseInteger("123"), 123);
  EXPECT_EQ(ParseInteger("-4"), -4);
  EXPECT_FALSE(ParseInteger("12a"));
  EXPECT_FALSE(ParseInteger(""));
  EXPECT_EQ(PercentEncode("m1/../x?y=1&z"), "m1%2F..%2Fx%3Fy%3D1%26z");
  EXPECT_EQ(JsonEscape("a\"b\\c\n"), "a\\\"b\\\\c\\n");
}

TEST(TextHelpers, DigitsAsADigitBoxTakesThem) {
  const struct {
    const char* typed;
    const char* taken;
  } cases[] = {
      {"１,０００", "1000"},  // what an input method gives for a price
      {"１２３４５６７８９０", "1234567890"},
      {"３，５００", "3500"},  // the full-width comma
      {"12,345", "12345"},
      {"１a２", "1a2"},          // anything else stays for the box's rules
      {"ｱ＋￥", "ｱ＋￥"},        // other characters of the same UTF-8 lead bytes
      {"\xEF\xBC", "\xEF\xBC"},  // cut off
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsToAscii(c.typed), c.taken) << c.typed;
}

TEST(SplitLines, LineEndsOfEveryKind) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Pieces{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n"), (Pieces{"a"}));
  EXPECT_EQ(SplitLines("\n\n"), (Pieces{"", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace brisvane
