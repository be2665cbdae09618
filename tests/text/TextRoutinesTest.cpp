/*
 * Table-driven checks of the text helpers that turn raw response lines and typed input into usable
 * pieces. Each table pairs an input with the exact expected output, and failures name the case's
 * label or input. SplitFields and MendUndecodableText are fed JSON text and checked on shape
 * rather than meaning, while the smaller helpers are checked on trimming, replacing, integer
 * parsing, encoding, full-width digits and line ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "text/JsonText.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using Pieces = std::vector<std::string>;

// The list starts with "stale" so that every expectation, the empty-text case included, also
// proves SplitFields empties the list before filling it; SplitByText appends instead.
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

// The split knows quotes only at the start of a piece, where the quotes are removed and a doubled
// quote becomes one. A quoted piece cut off by the end loses its last character, so "abcdef
// becomes abcde and "a becomes empty.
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

// A whole search line: because only commas split, the value of numFound lands in the piece right
// after the key, and each item's id piece keeps whatever brackets came before it.
TEST(SplitFields, RealSearchLineGivesCountAndItemPieces) {
  const std::string line =
      R"({"meta":{"nextPageToken":"v1:1","previousPageToken":"","numFound":"3145","properties":[]},)"
      R"("items":[{"id":"m12345678901","sellerId":"1","status":"ITEM_STATUS_ON_SALE","name":"a, b"},)"
      R"({"id":"m10987654321","sellerId":"2"}]})";
  Pieces p = Fields(line);
  auto count = std::find(p.begin(), p.end(), "numFound");
  ASSERT_NE(count, p.end());
  // The value piece keeps its leading colon and its quotes, so a reader must strip both before
  // parsing 3145.
  EXPECT_EQ(*(count + 1), R"(:"3145")");
  EXPECT_NE(std::find(p.begin(), p.end(), R"(:[{"id":"m12345678901")"), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), R"({"id":"m10987654321")"), p.end());
}

// What a strict JSON decoder refuses becomes U+FFFD; nothing else changes.
TEST(MendUndecodableText, ReplacesOnlyWhatCannotBeDecoded) {
  // Escape cases: a lone surrogate, high or low, is replaced, a valid pair stays in either hex
  // case, and of two high surrogates before a low one only the first is replaced. Raw byte cases:
  // each byte that cannot be decoded becomes one replacement, so a two-byte cut sequence gives
  // two.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"n":"a\ud800b"})", R"({"n":"a\ufffdb"})"},
      {R"({"n":"\udc00"})", R"({"n":"\ufffd"})"},
      {R"({"n":"\ud83d\ude00"})", R"({"n":"\ud83d\ude00"})"},
      {R"({"n":"\uD83D\uDE00 \uD83D"})", R"({"n":"\uD83D\uDE00 \ufffd"})"},
      {R"({"n":"\ud800\ud800\udc00"})", R"({"n":"\ufffd\ud800\udc00"})"},
      {R"({"n":"\\ud800"})", R"({"n":"\\ud800"})"},  // an escaped backslash, then text
      {R"({"n":"\"\ud800"})", R"({"n":"\"\ufffd"})"},
      {"{\"n\":\"a\xFF\xC3(b\"}", "{\"n\":\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\"}"},
      {"{\"n\":\"\xED\xA0\x80\"}", "{\"n\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
      {"{\"n\":\"\xE3\x81\x82\xF0\x9F\x98\x80\"}", "{\"n\":\"\xE3\x81\x82\xF0\x9F\x98\x80\"}"},
      {"{\"n\":\"\xE3\x81\"}", "{\"n\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}"},  // cut in a character
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(MendUndecodableText(text), expected) << text;
}

// SplitByText skips empty pieces, so leading, trailing and doubled separators vanish, and a
// separator may be longer than one character.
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
  // Seeding the list with "kept" shows the pieces are appended after what was already there.
  Pieces list{"kept"};
  SplitByText("x,y", ",", list);
  EXPECT_EQ(list, (Pieces{"kept", "x", "y"}));
}

// A tag runs from a '<' to the next '>', so "x<<y>z" loses both brackets' text; a '<' with no '>'
// after it is kept with all that follows.
TEST(StripTags, CutsTagsAndKeepsAnUnclosedRest) {
  EXPECT_EQ(StripTags("a<b>c</b>d"), "acd");
  EXPECT_EQ(StripTags("a<b"), "a<b");
  EXPECT_EQ(StripTags("<a href=\"x\">name</a> tail<"), "name tail<");
  EXPECT_EQ(StripTags("x<<y>z"), "xz");
}

TEST(TextHelpers, TrimReplaceAndParse) {
  // Trim drops tabs, line ends, spaces and control bytes such as \x01 from both ends.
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
  // ParseInteger gives an empty result for trailing letters or empty text, not a partial number.
  EXPECT_FALSE(ParseInteger("12a"));
  EXPECT_FALSE(ParseInteger(""));
  // Slash, question mark, equals and ampersand are encoded, while letters, digits and dots pass
  // through.
  EXPECT_EQ(PercentEncode("m1/../x?y=1&z"), "m1%2F..%2Fx%3Fy%3D1%26z");
  EXPECT_EQ(JsonEscape("a\"b\\c\n"), "a\\\"b\\\\c\\n");
}

// Full-width digits become ASCII and both the ASCII and full-width commas are dropped, so １,０００
// becomes 1000; any other character, or a cut sequence, stays as typed.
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

// CR LF, LF and a lone CR each end a line; a final line end adds no empty line, but "\n\n" still
// gives two empty ones.
TEST(SplitLines, LineEndsOfEveryKind) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Pieces{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n"), (Pieces{"a"}));
  EXPECT_EQ(SplitLines("\n\n"), (Pieces{"", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace brisvane
