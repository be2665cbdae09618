#pragma once
// One seller's listings instead of a search: the profile for the number of
// listed items, then the seller's item list.
#include "engine/RunContext.h"

namespace brisvane {

void CollectSeller(RunContext& ctx, const ItemHandler& onItem);

}  // namespace brisvane
