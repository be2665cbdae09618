/*
 * Byte-level string helpers for reading text lists, searching, splitting comma lines, and encoding
 * request text for URLs and JSON. None of them decode UTF-8. Case-blind matching lowers only ASCII
 * letters, the digit converter matches the raw UTF-8 bytes of full-width forms, and the encoders
 * work on single bytes. Multi-byte characters therefore pass through unchanged or are encoded byte
 * by byte. ReplaceAll builds on FindNoCase; the other helpers stand alone.
 */
#include "text/TextRoutines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace brisvane {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR directly followed by LF counts as one line end. "a\r\nb\n" gives "a" and "b", and
      // "\n" alone gives one empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasAsciiLetter(std::string_view s) {
  for (char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

}  // namespace

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  // An empty pattern matches at from itself, as std::string_view::find does.
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  // Without letters, case cannot matter, so the plain search gives the same answer.
  if (!HasAsciiLetter(what)) return text.find(what, from);
  const char first = LowerAscii(what.front());
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (LowerAscii(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < what.size() && LowerAscii(text[i + k]) == LowerAscii(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // Each search resumes at the end of the last match. So "aaa" with from "aa" is replaced once,
  // and a replacement that contains from is never searched again.
  std::size_t pos = FindNoCase(text, from, 0);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t last = 0;
  while (pos != std::string::npos) {
    out.append(text, last, pos - last);
    out.append(to);
    last = pos + from.size();
    pos = FindNoCase(text, from, last);
  }
  out.append(text, last, std::string::npos);
  text = std::move(out);
}

std::string DigitsToAscii(std::string_view text) {
  // U+FF10..U+FF19 and U+FF0C are EF BC 90..99 and EF BC 8C in UTF-8.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Both the ASCII comma and the full-width comma below are dropped. For example, "１,２３４"
    // becomes "1234", with the bytes EF BC 91 giving '0' + 1.
    if (c == ',') continue;
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
      const auto last = static_cast<unsigned char>(text[i + 2]);
      if (last >= 0x90 && last <= 0x99) {
        out.push_back(static_cast<char>('0' + (last - 0x90)));
        i += 2;
        continue;
      }
      if (last == 0x8C) {
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<long long> ParseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading '-' but not '+', hence the prefix removal above. Trailing text, or
  // a value too large for long long, gives nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t open = text.find('<', p);
    if (open == std::string_view::npos) break;
    // A tag runs from a '<' to the next '>', so "a<b<c>d" gives "ad".
    std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(p, open - p));
    p = close + 1;
  }
  out.append(text.substr(std::min(p, text.size())));
  return out;
}

void SplitByText(std::string_view text, std::string_view separator,
                 std::vector<std::string>& list) {
  if (separator.empty()) {
    if (!text.empty()) list.emplace_back(text);
    return;
  }
  std::size_t p = 0;
  while (p < text.size()) {
    std::string_view rest = text.substr(p);
    std::size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      list.emplace_back(rest);
      return;
    }
    // Empty pieces between adjacent separators are skipped. list is only appended to, never
    // cleared.
    if (at > 0) list.emplace_back(rest.substr(0, at));
    p += at + separator.size();
  }
}

void SplitFields(std::string_view text, std::vector<std::string>& list) {
  list.clear();
  const std::size_t n = text.size();
  std::size_t p = 0;
  while (p < n) {
    if (text[p] == '"') {
      std::string piece;
      std::size_t q = p + 1;
      bool closed = false;
      while (q < n) {
        std::size_t quote = text.find('"', q);
        if (quote == std::string_view::npos) break;
        piece.append(text.substr(q, quote - q));
        // Inside quotes a doubled quote stands for one quote, so "a""b" gives a"b.
        if (quote + 1 < n && text[quote + 1] == '"') {
          piece.push_back('"');
          q = quote + 2;
          continue;
        }
        q = quote + 1;
        closed = true;
        break;
      }
      if (closed) {
        // After the closing quote, p rests on the next byte. If that byte is not a comma, the next
        // pass reads it as the start of an unquoted piece; this is how "k":1 splits into k and :1.
        p = q;
      } else {
        // Cut off inside a quoted token: the rest after the quote minus its
        // last character.
        std::string_view rest = text.substr(p + 1);
        piece = rest.size() <= 1 ? std::string() : std::string(rest.substr(0, rest.size() - 1));
        p = n;
      }
      list.push_back(std::move(piece));
    } else {
      std::size_t comma = text.find(',', p);
      if (comma == std::string_view::npos) comma = n;
      // A leading comma, or two commas in a row, gives an empty piece.
      list.emplace_back(text.substr(p, comma - p));
      p = comma;
    }
    if (p < n && text[p] == ',') {
      // A comma as the last byte adds one empty trailing piece, so "a," gives "a" and "".
      if (p == n - 1) list.emplace_back();
      ++p;
    }
  }
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // Each byte is encoded on its own in upper-case hex, so UTF-8 "é" becomes %C3%A9.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string JsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  return out;
}

}  // namespace brisvane
