#pragma once
// One search per category: the request body, the post, the result count and
// the item IDs of the result pages.
#include <string>
#include <string_view>

#include "engine/RunContext.h"

namespace brisvane {

// Items one search answer holds at most (the body asks for this many).
inline constexpr int kSearchPageSize = 120;

// The body for a tree position (negative: the top category of the list).
// Sets ctx.categoryLabel (and ctx.topCategoryCode for a top category).
std::string BuildSearchBody(RunContext& ctx, int treePosition);

// The body of a later page: body (a first page's) asking for pageToken.
std::string SearchBodyForPage(const std::string& body, std::string_view pageToken);

// Posts body, reads the count, caps it and hands each item ID to onItem,
// following the next page while the count asks for more.
void SearchCategory(RunContext& ctx, const std::string& body, const ItemHandler& onItem);

// How a list answer's pieces name their items.
struct ItemScan {
  std::string_view idStart;    // where the ID begins in a trimmed item piece ("\"m" or "m")
  int pageLimit = 0;           // items one answer holds at most
  bool stepProgress = false;   // advance the bar per item
};

// Hands on the item IDs of pieces holding `id":"m`, counting ctx.itemsDone,
// until the page limit, ctx.itemLimit or a cancel. Returns the items handed on.
int ScanItemPieces(RunContext& ctx, const std::vector<std::string>& pieces, const ItemScan& scan,
                   const ItemHandler& onItem);

// The status line: label + " : " + done + "/" + limit + "件 取得中".
void ShowRunStatus(RunContext& ctx);

// The count box read as the scans use it (a text that is not a number gives
// CountCeiling).
int CountFromText(const std::string& countText);

}  // namespace brisvane
