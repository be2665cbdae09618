#pragma once
// Answer text made fit for a strict JSON decoder without losing the answer.
#include <string>
#include <string_view>

namespace brisvane {

// The text with what a strict decoder refuses inside otherwise readable JSON
// replaced by U+FFFD: an escaped lone surrogate (`\ud800` without its low
// half, or a low half alone) becomes `\ufffd`, and a byte that is no part of
// well-formed UTF-8 becomes the character itself. Everything else, escaped
// backslashes included (`\\ud800` is text, not an escape), stays as it is.
std::string MendUndecodableText(std::string_view text);

}  // namespace brisvane
