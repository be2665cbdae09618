#pragma once
// Text routines: trimming, case-blind search and replace, tag stripping, the
// comma split (the category page, which is no JSON) and the encodings of
// request text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

// Splits text into lines the way a text list loads a file: a line ends at
// CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Removes every byte of code 32 or below from both ends.
std::string_view Trim(std::string_view text);
inline std::string TrimCopy(std::string_view text) { return std::string(Trim(text)); }

// Replaces every occurrence of `from` (ASCII letters compared without regard
// to case) by `to`, scanning left to right without rescanning replacements.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
inline void RemoveAll(std::string& text, std::string_view what) { ReplaceAll(text, what, {}); }
// Position of `what` in text, ASCII letters compared without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);

// What an input method types or pastes into a box that takes digits, as the
// box takes it: full-width digits become ASCII digits and thousands
// separators ("," and "，") go; any other character stays for the box's rules.
std::string DigitsToAscii(std::string_view text);

// Reads a whole decimal integer (optional sign); nothing for any other text.
std::optional<long long> ParseInteger(std::string_view text);

// Cuts out every "<...>" tag; a "<" without a later ">" stays with the rest.
std::string StripTags(std::string_view text);

// Appends the non-empty pieces of text between separators to list.
void SplitByText(std::string_view text, std::string_view separator, std::vector<std::string>& list);

// The comma split with double-quote handling and strict delimiting. Clears
// list, then fills it. For one-line JSON a quoted key becomes its own piece and
// the value piece starts with the colon.
void SplitFields(std::string_view text, std::vector<std::string>& list);

// Percent-encodes everything but unreserved characters (letters, digits, -._~).
std::string PercentEncode(std::string_view text);

// Escapes text for use between the quotes of a JSON string.
std::string JsonEscape(std::string_view text);

}  // namespace brisvane
