#include "text/BrandKey.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "text/Utf8.h"

namespace brisvane {
namespace {

// Half-width katakana U+FF61..U+FF9F in their full-width (compatibility) form.
constexpr std::array<char32_t, 0x3F> kHalfWidthKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A};

constexpr char32_t kVoicedMark = 0x3099;      // combining ゙
constexpr char32_t kSemiVoicedMark = 0x309A;  // combining ゚
constexpr char32_t kKatakanaMiddleDot = 0x30FB;
constexpr char32_t kLetterThe[] = {U't', U'h', U'e'};
constexpr char32_t kKatakanaZa = 0x30B6;

bool IsBlank(char32_t c) { return c <= 0x20 || c == 0x3000 || c == 0xA0; }
bool IsApostrophe(char32_t c) { return c == U'\'' || c == 0x2019 || c == 0x2018; }
bool IsSeparator(char32_t c) { return IsBlank(c) || c == kKatakanaMiddleDot; }

// One code point in its compared form (before sound marks are joined).
char32_t Fold(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidthKana[c - 0xFF61];
  if (c == 0x309B) c = kVoicedMark;  // spacing ゛ ゜ as the combining marks
  if (c == 0x309C) c = kSemiVoicedMark;
  if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) c += 0x60;  // hiragana
  if (c >= U'A' && c <= U'Z') c += 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;  // Latin-1 capitals
  return c;
}

// The kana a sound mark makes of `base`; nothing when it makes none.
std::optional<char32_t> Joined(char32_t base, char32_t mark) {
  const bool voiced = mark == kVoicedMark;
  // カ..チ and ツ..ト: the voiced form follows each kana.
  if (voiced && ((base >= 0x30AB && base <= 0x30C1 && (base - 0x30AB) % 2 == 0) ||
                 (base >= 0x30C4 && base <= 0x30C8 && (base - 0x30C4) % 2 == 0))) {
    return base + 1;
  }
  if (base >= 0x30CF && base <= 0x30DB && (base - 0x30CF) % 3 == 0) {
    return base + (voiced ? 1 : 2);  // ハ行: バ, パ
  }
  if (voiced) {
    switch (base) {
      case 0x30A6:
        return char32_t{0x30F4};  // ヴ
      case 0x30EF:
        return char32_t{0x30F7};
      case 0x30F2:
        return char32_t{0x30FA};
      case 0x30FD:
        return char32_t{0x30FE};
      default:
        break;
    }
  }
  return std::nullopt;
}

// The folded text with sound marks joined; separators kept for the article
// rule, apostrophes gone.
std::u32string Folded(std::string_view name) {
  std::u32string out;
  for (char32_t c : DecodeUtf8(name)) {
    c = Fold(c);
    if (IsApostrophe(c)) continue;
    if ((c == kVoicedMark || c == kSemiVoicedMark) && !out.empty()) {
      if (auto joined = Joined(out.back(), c)) {
        out.back() = *joined;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

std::string WithoutSeparators(std::u32string_view text) {
  std::u32string kept;
  kept.reserve(text.size());
  for (char32_t c : text) {
    if (!IsSeparator(c)) kept.push_back(c);
  }
  return EncodeUtf8(kept);
}

// How long a leading article is (with the separator after it), or 0.
std::size_t ArticleLength(std::u32string_view text) {
  std::size_t word = 0;
  if (text.substr(0, 3) == std::u32string_view(kLetterThe, 3)) {
    word = 3;
  } else if (!text.empty() && text.front() == kKatakanaZa) {
    word = 1;
  } else {
    return 0;
  }
  if (text.size() <= word || !IsSeparator(text[word])) return 0;
  std::size_t end = word;
  while (end < text.size() && IsSeparator(text[end])) ++end;
  return end < text.size() ? end : 0;  // an article alone is the name
}

}  // namespace

BrandKeys BrandKeysOf(std::string_view name) {
  const std::u32string folded = Folded(name);
  BrandKeys keys{WithoutSeparators(folded), std::nullopt};
  if (const std::size_t article = ArticleLength(folded)) {
    keys.withoutArticle = WithoutSeparators(std::u32string_view(folded).substr(article));
  }
  return keys;
}

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

bool WithinOneEdit(std::string_view a, std::string_view b) {
  // What is left between the common beginning and the common end (both at
  // character boundaries) must be at most one character on either side.
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t front = 0;
  while (front < shorter && a[front] == b[front]) ++front;
  while (front > 0 && ((front < a.size() && IsContinuation(a[front])) ||
                       (front < b.size() && IsContinuation(b[front])))) {
    --front;
  }
  std::size_t back = 0;
  while (back < shorter - front && a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
  while (back > 0 && (IsContinuation(a[a.size() - back]) || IsContinuation(b[b.size() - back]))) {
    --back;
  }
  return CharacterCount(a.substr(front, a.size() - front - back)) <= 1 &&
         CharacterCount(b.substr(front, b.size() - front - back)) <= 1;
}

}  // namespace brisvane
