#pragma once
// One seller's listings instead of a search: the profile for the number of
// listed items, then the pages of the seller's item list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/RunContext.h"

namespace brisvane {

// Items one page of a seller's item list holds at most (the request asks for
// this many).
inline constexpr int kSellerPageSize = 30;

// The item count of a profile answer's pieces: the bare number after its
// "num_sell_items" piece (0 when that is no number); nothing without one.
std::optional<int> ScannedSellItems(const std::vector<std::string>& pieces,
                                    const std::function<bool()>& stop = {});

void CollectSeller(RunContext& ctx, const ItemHandler& onItem);

}  // namespace brisvane
