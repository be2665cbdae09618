#pragma once
// One seller's listings instead of a search: the profile for the number of
// listed items, then the pages of the seller's item list.
#include "run/RunContext.h"

namespace brisvane {

// Items one page of a seller's item list holds at most (the request asks for
// this many).
inline constexpr int kSellerPageSize = 30;

void CollectSeller(RunContext& ctx, const ItemHandler& onItem);

}  // namespace brisvane
