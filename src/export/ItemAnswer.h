#pragma once
// What an item answer holds at all, and how a changed layout is named.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace brisvane {

// The answer's `data` when it is an item object (a non-empty object with an
// id); nothing for null, {}, an error or an empty data object.
const nlohmann::json* ItemData(const nlohmann::json& answer);

// The name a summary gives a column whose member was not as expected (the
// photo columns are one name).
std::string_view MismatchColumnName(int column);

// The names of columns, joined with ", ".
std::string MismatchColumnNames(const std::vector<int>& columns);

// "N件の商品で応答の形式が想定と異なります（列: ...）。サイトの形式が変わった可能性があります。"
std::string LayoutMismatchLine(int items, const std::vector<int>& columns);

}  // namespace brisvane
