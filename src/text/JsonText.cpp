#include "text/JsonText.h"

#include <cstdint>
#include <optional>

#include "text/Utf8.h"

namespace brisvane {
namespace {

constexpr std::string_view kReplacementEscape = "\\ufffd";
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// The four hex digits after `\u` at `at`; nothing when they are not there.
std::optional<std::uint32_t> HexUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

bool IsHigh(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const Utf8Char c = Utf8CharAt(text, at);
  return c.wellFormed ? c.size : 0;
}

}  // namespace

std::string MendUndecodableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A backslash as the last byte fails this test and is copied by the UTF-8 branch below.
    if (c == '\\' && i + 1 < text.size()) {
      if (auto unit = HexUnit(text, i)) {
        if (IsHigh(*unit)) {
          auto low = HexUnit(text, i + 6);
          if (low && IsLow(*low)) {
            out.append(text.substr(i, 12));
            i += 12;
            continue;
          }
          out += kReplacementEscape;
          i += 6;
          continue;
        }
        if (IsLow(*unit)) {
          out += kReplacementEscape;
          i += 6;
          continue;
        }
      }
      // Any other escape, `\\` included, is kept whole.
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += kReplacementChar;
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace brisvane
