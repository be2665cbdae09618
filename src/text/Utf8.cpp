/*
 * Decodes and encodes UTF-8 under one set of rules. Utf8CharAt checks a sequence by its lead byte
 * and by the range allowed for the second byte; when the check fails, it returns the lone byte as
 * its own code with size 1. DecodeUtf8 walks the text by these sizes, and EncodeUtf8 writes each
 * code point in the form its size calls for.
 */
#include "text/Utf8.h"

namespace brisvane {

Utf8Char Utf8CharAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  const Utf8Char alone{lead, 1, lead < 0x80};
  if (lead < 0x80) return alone;
  // The second byte's range rules out overlong forms, surrogates and code
  // points past U+10FFFF; later bytes are any continuation byte.
  std::size_t size = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return alone;
  }
  if (at + size > text.size() || byte(1) < low || byte(1) > high) return alone;
  // The lead byte keeps 7 - size payload bits. For "é", C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    // A non-continuation byte after the second rejects the whole sequence and only the lead byte
    // is taken, so decoding resumes at the next byte.
    if ((byte(i) & 0xC0) != 0x80) return alone;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return {code, size, true};
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = Utf8CharAt(text, i);
    out.push_back(c.code);
    i += c.size;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace brisvane
