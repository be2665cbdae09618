#pragma once
// One search per category: the request body, the post, the result count and
// the item IDs of the result page.
#include <string>

#include "engine/RunContext.h"

namespace brisvane {

// The body for a tree position (negative: the top category of the list).
// Sets ctx.categoryLabel (and ctx.topCategoryCode for a top category).
std::string BuildSearchBody(RunContext& ctx, int treePosition);

// Posts body, reads the count, caps it and hands each item ID to onItem.
void SearchCategory(RunContext& ctx, const std::string& body, const ItemHandler& onItem);

// The status line: label + " : " + done + "/" + limit + "件 取得中".
void ShowRunStatus(RunContext& ctx);

// The count box read as the scans use it (a text that is not a number gives
// CountCeiling).
int CountFromText(const std::string& countText);

}  // namespace brisvane
