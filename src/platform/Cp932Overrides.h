#pragma once
// The characters glibc's code page 932 table writes and the Windows table
// (without best fit) cannot hold: the JIS-style code points of characters
// whose code page 932 bytes Windows gives only to the full-width or other
// form. Both editions write them as glibc does, so a file is the same bytes
// whichever edition wrote it. Reading back needs nothing: both tables read
// these bytes as the same (full-width) characters.
#include <string_view>

namespace brisvane {

struct Cp932Override {
  char32_t codePoint;
  std::string_view bytes;
};

inline constexpr Cp932Override kCp932Overrides[] = {
    {U'\u301C', "\x81\x60"},  // wave dash, as phones and Macs type it
    {U'\u2014', "\x81\x5C"},  // em dash
    {U'\u2016', "\x81\x61"},  // double vertical line
    {U'\u2212', "\x81\x7C"},  // minus sign
    {U'\u00A2', "\x81\x91"},  // cent sign
    {U'\u00A3', "\x81\x92"},  // pound sign
    {U'\u00AC', "\x81\xCA"},  // not sign
    {U'\u00A5', "\x5C"},      // yen sign
    {U'\u203E', "\x7E"},      // overline
};

// The bytes of a character the table holds, or empty.
constexpr std::string_view Cp932OverrideBytes(char32_t codePoint) {
  for (const auto& entry : kCp932Overrides) {
    if (entry.codePoint == codePoint) return entry.bytes;
  }
  return {};
}

}  // namespace brisvane
