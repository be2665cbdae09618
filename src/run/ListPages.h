#pragma once
// The parsed answers that list items: a search page, a seller's profile and a
// page of a seller's item list. Each is read by member; what is not as the
// site sends it is named, for the site check.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "run/RunContext.h"

namespace brisvane {

struct ListPage {
  // The search's result count (meta.numFound) or the seller's listed items
  // (data.num_sell_items): 0 when it is no number, nothing without one.
  std::optional<int> count;
  std::vector<FoundItem> items;        // in page order
  std::string nextPageToken;           // search: empty on the last page
  std::optional<long long> nextPager;  // seller items: where the next page starts
  std::vector<std::string> faults;     // members not as expected, as "meta.numFound"
};

// A search page (both layouts): numFound, its items (personal listings and
// Shops products, told by itemType or else by the ID's shape) and the next
// page's token.
ListPage ReadSearchPage(const nlohmann::json& answer);

// A seller's profile: the number of listed items.
ListPage ReadSellerProfile(const nlohmann::json& answer, const std::string& sellerId);

// A page of a seller's item list: its items and, when the list says there is
// a next page, the pager ID of its last item.
ListPage ReadSellerItems(const nlohmann::json& answer);

}  // namespace brisvane
