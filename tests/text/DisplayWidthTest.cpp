// Widths and wrapping as a terminal shows them: wide characters take two
// columns, lines break at spaces or between wide characters, never before a
// closing mark, and a cut text ends in 「…」.
#include <gtest/gtest.h>

#include "text/DisplayWidth.h"

namespace brisvane {
namespace {

TEST(DisplayWidth, CountsWideCharactersTwice) {
  EXPECT_EQ(DisplayWidth("abc"), 3);
  EXPECT_EQ(DisplayWidth("新品、未使用"), 12);
  EXPECT_EQ(DisplayWidth("--count のことですか？"), 7 + 1 + 14);
  EXPECT_EQ(DisplayWidth("ｱｲ"), 2) << "half-width kana stay narrow";
  EXPECT_EQ(DisplayWidth("\xE3\x81"), 2) << "a cut sequence counts byte by byte";
}

TEST(DisplayWidth, WrapsWithinTheWidth) {
  struct Case {
    const char* label;
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"at spaces", "one two three", 8, {"one two", "three"}},
      {"between wide characters", "あいうえおかき", 6, {"あいう", "えおか", "き"}},
      {"no line starts with a closing mark", "あいう、えお", 6, {"あい", "う、え", "お"}},
      {"nor with a small kana", "アフォ", 4, {"ア", "フォ"}},
      {"no line ends with an opening mark", "あい「う」", 6, {"あい", "「う」"}},
      {"a word wider than the line stands alone",
       "ab verylongword c",
       5,
       {"ab", "verylongword", "c"}},
      {"line ends kept", "a\nb", 10, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> lines = WrapToWidth(c.text, c.width);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(DisplayWidth, CutEndsInAnEllipsis) {
  EXPECT_EQ(CutToWidth("short", 10), "short");
  EXPECT_EQ(CutToWidth("あいうえおかきくけこ", 10), "あいうえ…");
  EXPECT_LE(DisplayWidth(CutToWidth(std::string(3000, 'x'), 24)), 24);
}

}  // namespace
}  // namespace brisvane
