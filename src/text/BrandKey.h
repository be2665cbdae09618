#pragma once
// Brand names as people type them: the form a typed name and a stored name
// are compared in, so that ＮＩＫＥ, ﾅｲｷ, ないき and "Nike" meet NIKE and ナイキ.
#include <optional>
#include <string>
#include <string_view>

namespace brisvane {

// A brand name's comparison keys, UTF-8.
struct BrandKeys {
  // The whole name: full-width Latin as ASCII, half-width katakana as
  // full-width (sound marks joined to their kana), hiragana as katakana,
  // letters in lower case; blanks, 「・」「･」 and apostrophes (' ’ ‘) left out.
  std::string full;
  // The same without a leading 「ザ」 or "THE" that stands apart from the rest
  // (followed by a blank or 「・」): 「ザ ノースフェイス」 is also ノースフェイス.
  std::optional<std::string> withoutArticle;
};

BrandKeys BrandKeysOf(std::string_view name);

// True when b is a one character insertion, deletion or substitution away
// from a (or equal to it); characters, not bytes, of UTF-8 text.
bool WithinOneEdit(std::string_view a, std::string_view b);

// The number of characters of UTF-8 text.
std::size_t CharacterCount(std::string_view text);

}  // namespace brisvane
