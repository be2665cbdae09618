#pragma once
// UTF-8, read one character at a time: the one decoder every reader of text
// in the program uses, so that all of them agree on what a character is.
#include <cstddef>
#include <string>
#include <string_view>

namespace brisvane {

struct Utf8Char {
  // The code point; for a byte that starts no well-formed sequence, the
  // byte's own value.
  char32_t code = 0;
  std::size_t size = 1;  // bytes taken, 1 for such a byte
  // Shortest form, no surrogate, at most U+10FFFF, not cut off by the end.
  bool wellFormed = false;
};

// The character starting at text[at] (at < text.size()).
Utf8Char Utf8CharAt(std::string_view text, std::size_t at);

// UTF-8 to code points and back; a byte that starts no well-formed sequence
// stands for itself (U+FFFD is not used, so a brand key never grows).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace brisvane
