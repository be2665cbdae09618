#pragma once
// --top and --node as the user gives them: a position as `categories`
// numbers it, or a name as it prints it (「レディース」; 「靴」, 「スニーカー」 or
// 「靴 > スニーカー」 in a tree). A name that fits several entries or none is
// refused with the candidates.
#include <string>
#include <variant>
#include <vector>

#include "run/SearchConditions.h"

namespace brisvane::cli {

// The position, or the refusal's text (after the option's name).
using CategoryChoice = std::variant<int, std::string>;

// names: the top-category list, position 0 searching all categories.
CategoryChoice TopCategoryChoice(const std::string& text, const std::vector<std::string>& names);

// tree: the tree of the top category topName at position topPosition.
CategoryChoice TreeNodeChoice(const std::string& text, const std::vector<TreeNodeInfo>& tree,
                              const std::string& topName, int topPosition);

}  // namespace brisvane::cli
