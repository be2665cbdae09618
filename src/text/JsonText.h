#pragma once
// The escapes of JSON string text, for values read out of an answer without a
// JSON parser.
#include <optional>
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

// Which member to take when an answer names the key more than once.
enum class MemberAt { First, Last };

// The value of a member named key, as it stands in the answer: a string's
// text between its quotes (escapes kept, so it can go back into JSON as is),
// or the text of any other value up to the next `,`, `}` or `]`. Nothing when
// the key is absent or a string value has no closing quote. A key inside a
// string's text (`\"key\":`) is not a member and is never matched.
std::optional<std::string_view> MemberValue(std::string_view answer, std::string_view key,
                                            MemberAt at);

}  // namespace brisvane
