// Texts as the window's one-line boxes hold them.
#include <gtest/gtest.h>

#include "cli/ValueChecks.h"

namespace brisvane::cli {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// `CheckBoxText` returns an empty optional when it accepts the text. The limit counts UTF-16
// units: 30 ASCII or kana fit, 15 emoji take exactly 30 units, and 16 take 32 and fail. Tabs, line
// breaks and malformed UTF-8 are refused at any length.
TEST(ValueChecks, BoxTextCountsAsTheWindowDoes) {
  const std::string emoji = "\xf0\x9f\x98\x80";  // two UTF-16 units
  struct Case {
    const char* label;
    std::string text;
    bool accepted;
  } cases[] = {
      {"empty", "", true},
      {"30 ASCII", Repeat("a", 30), true},
      {"31 ASCII", Repeat("a", 31), false},
      {"30 kana", Repeat("あ", 30), true},
      {"15 emoji", Repeat(emoji, 15), true},
      {"16 emoji", Repeat(emoji, 16), false},
      {"tab", "a\tb", false},
      {"line break", "a\nb", false},
      {"invalid byte", "a\xff", false},
      {"cut sequence", "\xe3\x81", false},
      {"overlong slash", "\xc0\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!CheckBoxText(c.text, 30).has_value(), c.accepted) << c.label;
}

}  // namespace
}  // namespace brisvane::cli
