#pragma once
// The escapes of JSON string text, for values read out of an answer without a
// JSON parser.
#include <string>
#include <string_view>

namespace brisvane {

// Decodes `\uXXXX` (a surrogate pair as one character, written as UTF-8),
// `\"`, `\\` and `\/`. Left as they stand, so that a value keeps to one line
// and nothing is guessed: `\n`, `\r`, `\t`, `\b`, `\f`, an escape of a control
// character (below U+0020), a lone surrogate and anything that is not a
// complete escape. Text without a backslash comes back unchanged.
std::string DecodeJsonEscapes(std::string_view text);

// Removes every double quote that is not escaped (preceded by an odd number of
// backslashes), so that `\"` survives a clean-up that drops the quotes
// around a value.
void RemoveUnescapedQuotes(std::string& text);

}  // namespace brisvane
