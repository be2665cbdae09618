// Code page 932 as each edition's system has it: glibc's iconv table on Linux,
// the system's table (without best-fit guesses) on Windows. The two agree on
// every character a listing normally holds. Where glibc holds a character
// Windows' table does not, the Windows edition writes glibc's bytes; the
// places where they still differ (found by converting the whole BMP both ways
// on both) are listed last.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace brisvane {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(TextCodec, SharedCharactersEncodeAlike) {
  struct Case {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"abc,\"", "abc,\""},
      {"A商", "A\x8F\xA4"},
      {"あア亜", "\x82\xA0\x83\x41\x88\x9F"},
      {"ｱ", "\xB1"},       // half-width katakana: one byte
      {"～", "\x81\x60"},  // U+FF5E, the tilde of the shipping column
      {"―∥－￠￡￢＼", "\x81\x5C\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5F"},
      {"①Ⅰ㈱≒", "\x87\x40\x87\x54\x87\x8A\x81\xE0"},  // NEC row 13
      {"ⅰ髙", "\xFA\x40\xFB\xFC"},                    // IBM extensions, not the NEC-selected copies
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

// The JIS-style code points glibc writes and the Windows table cannot hold:
// both editions write glibc's bytes, and both read those bytes back as the
// full-width (or ASCII) form.
TEST(TextCodec, JisFormsAreWrittenAlikeAndReadBackAlike) {
  struct Case {
    const char* utf8;
    const char* cp932;
    const char* readBack;
  } cases[] = {
      {"〜", "\x81\x60", "～"},  // U+301C wave dash
      {"—", "\x81\x5C", "―"},    // U+2014 em dash
      {"‖", "\x81\x61", "∥"},    // U+2016 double vertical line
      {"−", "\x81\x7C", "－"},   // U+2212 minus sign
      {"¢", "\x81\x91", "￠"},   // U+00A2
      {"£", "\x81\x92", "￡"},   // U+00A3
      {"¬", "\x81\xCA", "￢"},   // U+00AC
      {"¥", "\x5C", "\\"},       // U+00A5
      {"‾", "\x7E", "~"},        // U+203E overline
      {"S〜M 2〜3日 ¥1,000—",
       "S\x81\x60M 2\x81\x60"
       "3\x93\xFA \x5C"
       "1,000\x81\x5C",
       "S～M 2～3日 \\1,000―"},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 0;
    EXPECT_EQ(Utf8ToCp932(c.utf8, replaced), c.cp932) << c.utf8;
    EXPECT_EQ(replaced, 0u) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.readBack) << c.utf8;
  }
}

// Windows alone maps U+0080 and the private-use U+F8F0..U+F8F3 to single
// bytes; these are the only places where the editions differ.
TEST(TextCodec, WhereTheEditionsDiffer) {
  struct Case {
    const char* utf8;
    const char* linux;
    const char* windows;
  } cases[] = {
      {"\xC2\x80", "?", "\x80"},     {"\xEF\xA3\xB0", "?", "\xA0"},  // U+F8F0
      {"\xEF\xA3\xB1", "?", "\xFD"}, {"\xEF\xA3\xB2", "?", "\xFE"}, {"\xEF\xA3\xB3", "?", "\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8), kWindows ? c.windows : c.linux) << c.utf8;
  }
  EXPECT_EQ(Cp932ToUtf8("\x80"), kWindows ? "\xC2\x80" : "?");
}

TEST(TextCodec, WhatCannotBeHeldBecomesOneQuestionMark) {
  EXPECT_EQ(Utf8ToCp932("a😀b"), "a?b");  // outside the BMP: one character
  EXPECT_EQ(Utf8ToCp932("a–b"), "a?b");  // U+2013 en dash
  EXPECT_EQ(Utf8ToCp932("a\xFF"
                        "b"),
            "a?b");  // not UTF-8
  EXPECT_EQ(Utf8ToCp932(""), "");
  EXPECT_EQ(Cp932ToUtf8("a\x81\x20"
                        "b"),
            "a? b");                      // a lead byte without its trail byte
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a?");  // cut off
  EXPECT_EQ(Cp932ToUtf8(""), "");
}

}  // namespace
}  // namespace brisvane
