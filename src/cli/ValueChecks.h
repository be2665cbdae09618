#pragma once
// The values the window's controls can hold, as checks of command-line
// values: each returns the reason a value is refused, or nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class Validator;
}

namespace brisvane::cli {

// A digit box holding a whole number from min to max (the count box, a list
// position, a condition).
std::optional<std::string> CheckWholeNumber(std::string_view text, int min, int max);

// One of a choice's names, numbers from the first to the last (a list
// position, a condition).
std::optional<std::string> CheckChoiceName(std::string_view text,
                                           const std::vector<std::string>& names);

// A list position whose list is known later (read from the database).
std::optional<std::string> CheckPosition(std::string_view text);

// A digit-only box of at most maxDigits digits; empty is allowed (the price boxes).
std::optional<std::string> CheckDigits(std::string_view text, std::size_t maxDigits);

// A one-line text box of at most maxLength characters (counted as the window
// counts them: UTF-16 units). Holds valid UTF-8 and no control characters.
std::optional<std::string> CheckBoxText(std::string_view text, std::size_t maxLength);

// A position in a list of `size` entries, for lists read from the database;
// list: the list's name in the refusal ("大分類の一覧").
std::optional<std::string> CheckListPosition(int position, std::size_t size, std::string_view list);

// The checks as option validators (CLI11 names the option before the reason).
CLI::Validator WholeNumber(int min, int max);
CLI::Validator ChoiceName(std::vector<std::string> names);
CLI::Validator NotEmpty();  // a file or folder name
CLI::Validator Digits(std::size_t maxDigits);
CLI::Validator BoxText(std::size_t maxLength);

}  // namespace brisvane::cli
