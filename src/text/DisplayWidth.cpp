/*
 * Measures, wraps and cuts UTF-8 text by terminal columns, taking each code point as two columns
 * when it falls in one of the wide ranges and as one otherwise. WrapToWidth splits the text at its
 * line feeds and hands each piece to WrapLine. WrapLine walks the characters, remembers the last
 * place a break is allowed, and moves everything after that place to a new line when the next
 * character would overflow. OpensPhrase and ClosesPhrase decide where breaks may go, so a break
 * never falls after an opening mark or before a closing mark or small kana. CutToWidth keeps whole
 * characters from the front and then appends the ellipsis.
 */
#include "text/DisplayWidth.h"

#include <cstdint>

#include "text/Utf8.h"

namespace brisvane {
namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

int Width(char32_t c) { return IsWide(c) ? 2 : 1; }

// Marks that open a phrase: never the last of a line.
bool OpensPhrase(char32_t c) {
  return c == U'（' || c == U'「' || c == U'『' || c == U'【' || c == U'(' || c == U'[';
}

// Marks that close a phrase: never the first of a line.
bool ClosesPhrase(char32_t c) {
  switch (c) {
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'・':
    case U'：':
    case U'？':
    case U'！':
    case U'ー':
    case U'…':
    case U')':
    case U',':
    case U'.':
    case U':':
    case U';':
    // Small kana belong to the character before them.
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'っ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'ゎ':
    case U'ァ':
    case U'ィ':
    case U'ゥ':
    case U'ェ':
    case U'ォ':
    case U'ッ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'ヮ':
    case U'ヵ':
    case U'ヶ':
      return true;
    default:
      return false;
  }
}

void WrapLine(std::string_view line, int width, std::vector<std::string>& out) {
  std::string current;
  int currentWidth = 0;
  // The last place the line may be broken: the bytes before it and their width.
  std::size_t breakAt = std::string::npos;
  int breakWidth = 0;
  bool breakIsSpace = false;
  char32_t previous = 0;
  for (std::size_t at = 0; at < line.size();) {
    const Utf8Char g = Utf8CharAt(line, at);
    const std::string_view bytes = line.substr(at, g.size);
    at += g.size;
    const int w = Width(g.code);
    // A space records a break at the current end, so the space itself is the byte dropped when the
    // line breaks there. The overflow test below skips spaces, so a space may run past width; it
    // is trimmed later.
    if (g.code == U' ') {
      if (current.empty()) continue;  // no line starts with a space
      breakAt = current.size();
      breakWidth = currentWidth;
      breakIsSpace = true;
    } else if (IsWide(g.code) && !ClosesPhrase(g.code) && !OpensPhrase(previous) &&
               !current.empty()) {
      breakAt = current.size();
      breakWidth = currentWidth;
      breakIsSpace = false;
    }
    // breakAt > 0 keeps a word wider than width whole. Example with width 4 and "ab cd": the space
    // sets breakAt 2, and "d" would make 5 columns. So "ab" is pushed, and "c" carries on with
    // width 4-2-1=1 before "d" is added.
    if (currentWidth + w > width && g.code != U' ' && breakAt != std::string::npos && breakAt > 0) {
      std::string head = current.substr(0, breakAt);
      std::string tail = current.substr(breakAt + (breakIsSpace ? 1 : 0));
      const int tailWidth = currentWidth - breakWidth - (breakIsSpace ? 1 : 0);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      out.push_back(std::move(head));
      current = std::move(tail);
      currentWidth = tailWidth;
      breakAt = std::string::npos;
      // The break chance this character recorded above belonged to the old line and was just
      // cleared, so it is tested again against the new line.
      if (IsWide(g.code) && !ClosesPhrase(g.code) && !OpensPhrase(previous) && !current.empty()) {
        breakAt = current.size();
        breakWidth = currentWidth;
        breakIsSpace = false;
      }
    }
    current += bytes;
    currentWidth += w;
    previous = g.code;
  }
  while (!current.empty() && current.back() == ' ') current.pop_back();
  out.push_back(std::move(current));
}

}  // namespace

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char g = Utf8CharAt(text, at);
    at += g.size;
    width += Width(g.code);
  }
  return width;
}

std::vector<std::string> WrapToWidth(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // An empty piece still yields an empty line, so "a\n" gives "a" and "".
    WrapLine(text.substr(start, end == std::string_view::npos ? end : end - start), width, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string CutToWidth(std::string_view text, int width) {
  if (DisplayWidth(text) <= width) return std::string(text);
  constexpr std::string_view kEllipsis = "…";
  const int room = width - 2;  // the ellipsis is wide
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char g = Utf8CharAt(text, at);
    // Stops at the first character that does not fit, so no later, narrower character is squeezed
    // in after it.
    if (used + Width(g.code) > room) break;
    out += text.substr(at, g.size);
    used += Width(g.code);
    at += g.size;
  }
  return out + std::string(kEllipsis);
}

}  // namespace brisvane
