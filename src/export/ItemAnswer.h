#pragma once
// An item answer read as JSON beside the scan: whether it holds an item at
// all, the texts taken whole, and the fields a shifted layout would spoil.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/ItemRecord.h"

namespace brisvane {

// The answer's `data` when it is an item object (a non-empty object with an
// id); nothing for null, {}, an error or an empty data object.
const nlohmann::json* ItemData(const nlohmann::json& answer);

// Name, description and seller name from their JSON values (the comma scan
// cuts them at commas, at "photo" and after 99 pieces).
void TakeWholeTexts(const nlohmann::json& data, ItemRecord& record);

// The columns whose scanned value differs from the answer's JSON value: ID,
// status, price, seller ID, condition, the three categories, brand, the four
// shipping columns, likes, comments, and the number of photos (counted at
// col::Photo1). Ascending; empty when the layout reads as expected.
std::vector<int> LayoutMismatches(const nlohmann::json& data, const ItemRecord& scanned);

// The name a summary gives a column of LayoutMismatches.
std::string_view MismatchColumnName(int column);

// "N件の商品で応答の形式と読み取り結果が一致しません（列:
// ...）。サイトの形式が変わった可能性があります。"
std::string LayoutMismatchLine(int items, const std::vector<int>& columns);

}  // namespace brisvane
