// The one UTF-8 decoder: what counts as a character, and what a byte that
// starts none becomes.
#include <gtest/gtest.h>

#include <string>

#include "text/Utf8.h"

namespace brisvane::test {
namespace {

TEST(Utf8Test, EachSequenceIsOneCharacterOrOneByteOfItsOwn) {
  const struct {
    std::string bytes;
    char32_t code;
    std::size_t size;
    bool wellFormed;
  } cases[] = {
      {.bytes = "A", .code = U'A', .size = 1, .wellFormed = true},
      {.bytes = "\xC3\xA9", .code = U'é', .size = 2, .wellFormed = true},
      {.bytes = "ナ", .code = U'ナ', .size = 3, .wellFormed = true},
      {.bytes = "𠮷", .code = U'𠮷', .size = 4, .wellFormed = true},
      {.bytes = "\xEF\xBF\xBF", .code = 0xFFFF, .size = 3, .wellFormed = true},
      {.bytes = "\xF4\x8F\xBF\xBF", .code = 0x10FFFF, .size = 4, .wellFormed = true},
      // Overlong forms, a surrogate, past U+10FFFF, leads that start nothing,
      // a lone continuation byte, a sequence cut by the end or by ASCII.
      {.bytes = "\xC0\x80", .code = 0xC0, .size = 1, .wellFormed = false},
      {.bytes = "\xE0\x80\x80", .code = 0xE0, .size = 1, .wellFormed = false},
      {.bytes = "\xF0\x80\x80\x80", .code = 0xF0, .size = 1, .wellFormed = false},
      {.bytes = "\xED\xA0\x80", .code = 0xED, .size = 1, .wellFormed = false},
      {.bytes = "\xF4\x90\x80\x80", .code = 0xF4, .size = 1, .wellFormed = false},
      {.bytes = "\xF5\x80\x80\x80", .code = 0xF5, .size = 1, .wellFormed = false},
      {.bytes = "\x80", .code = 0x80, .size = 1, .wellFormed = false},
      {.bytes = "\xE3\x83", .code = 0xE3, .size = 1, .wellFormed = false},
      {.bytes = "\xE3\x83"
                "A",
       .code = 0xE3,
       .size = 1,
       .wellFormed = false},
  };
  for (const auto& c : cases) {
    const Utf8Char got = Utf8CharAt(c.bytes, 0);
    EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.size, c.size) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.wellFormed, c.wellFormed) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8Test, DecodeAndEncodeRoundTripAndKeepStrayBytes) {
  EXPECT_EQ(DecodeUtf8("a\xE3\x83"), (std::u32string{U'a', 0xE3, 0x83}));
  EXPECT_EQ(DecodeUtf8("ナイキ𠮷"), U"ナイキ𠮷");
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("ナイキ𠮷 é")), "ナイキ𠮷 é");
}

}  // namespace
}  // namespace brisvane::test
