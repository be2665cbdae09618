#include "text/JsonText.h"

#include <cstdint>
#include <optional>

namespace brisvane {
namespace {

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

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsHigh(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string DecodeJsonEscapes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (next == '"' || next == '\\' || next == '/') {
      out += next;
      i += 2;
      continue;
    }
    if (auto unit = HexUnit(text, i)) {
      if (IsHigh(*unit)) {
        auto low = HexUnit(text, i + 6);
        if (low && IsLow(*low)) {
          AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
          i += 12;
          continue;
        }
      } else if (*unit >= 0x20 && !IsLow(*unit)) {
        AppendUtf8(out, *unit);
        i += 6;
        continue;
      }
    }
    // Kept as it stands; the backslash does not escape what follows.
    out += c;
    out += next;
    i += 2;
  }
  return out;
}

void RemoveUnescapedQuotes(std::string& text) {
  std::size_t write = 0;
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '"' && backslashes % 2 == 0) {
      backslashes = 0;
      continue;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    text[write++] = c;
  }
  text.resize(write);
}

namespace {

// The backslashes directly in front of position at.
std::size_t BackslashesBefore(std::string_view text, std::size_t at) {
  std::size_t n = 0;
  while (n < at && text[at - 1 - n] == '\\') ++n;
  return n;
}

// Where the value of the member starting at `at` ends (its quote excluded for
// a string); nothing for a string without a closing quote.
std::optional<std::string_view> ValueAt(std::string_view answer, std::size_t at) {
  if (at < answer.size() && answer[at] == '"') {
    for (std::size_t q = answer.find('"', at + 1); q != std::string_view::npos;
         q = answer.find('"', q + 1)) {
      if (BackslashesBefore(answer, q) % 2 == 0) return answer.substr(at + 1, q - at - 1);
    }
    return std::nullopt;
  }
  std::size_t end = answer.find_first_of(",}]", at);
  if (end == std::string_view::npos) end = answer.size();
  return answer.substr(at, end - at);
}

}  // namespace

std::optional<std::string_view> MemberValue(std::string_view answer, std::string_view key,
                                            MemberAt at) {
  const std::string pattern = "\"" + std::string(key) + "\":";
  std::size_t found = at == MemberAt::First ? answer.find(pattern) : answer.rfind(pattern);
  while (found != std::string_view::npos) {
    // An escaped opening quote means the text sits inside a string.
    if (BackslashesBefore(answer, found) % 2 == 0) return ValueAt(answer, found + pattern.size());
    if (at == MemberAt::First) {
      found = answer.find(pattern, found + 1);
    } else {
      found = found == 0 ? std::string_view::npos : answer.rfind(pattern, found - 1);
    }
  }
  return std::nullopt;
}

}  // namespace brisvane
