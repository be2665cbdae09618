/*
 * Reads the JSON answers of the search and seller endpoints into ListPage values: a count, the
 * found items, and the next-page token or pager. A missing or mistyped member is recorded by its
 * path in faults, and reading goes on with what remains, so one answer can yield both items and
 * faults.
 */
#include "run/ListPages.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "export/ColumnText.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using nlohmann::json;

constexpr std::string_view kShopItemType = "ITEM_TYPE_BEYOND";

// A count sent as a number or as digits; 0 for any other value.
int CountOf(const json& value, const char* name, std::vector<std::string>& faults) {
  auto n = (value.is_number_integer() || value.is_string()) ? ParseInteger(Trim(ValueText(value)))
                                                            : std::nullopt;
  if (!n) {
    faults.emplace_back(name);
    return 0;
  }
  // A number outside the int range gives 0 and records no fault.
  return *n < INT_MIN || *n > INT_MAX ? 0 : static_cast<int>(*n);
}

// Only the characters after the first are checked, so "m123" gives true, while "m" and "abc" give
// false.
bool AllDigitsAfterM(std::string_view id) {
  return id.size() > 1 && id.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The ID of a list element, or empty (named as a fault) when it has none.
std::string IdOf(const json& element, const char* list, std::vector<std::string>& faults) {
  const json* id = MemberOf(element, "id");
  if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) {
    faults.push_back(std::string(list) + "[].id");
    return {};
  }
  return id->get_ref<const std::string&>();
}

const json* ListAt(const json& answer, const char* key, std::vector<std::string>& faults) {
  const json* list = MemberOf(answer, key);
  if (!list || !list->is_array()) {
    faults.emplace_back(key);
    return nullptr;
  }
  return list;
}

}  // namespace

ListPage ReadSearchPage(const json& answer) {
  ListPage page;
  const json* meta = MemberOf(answer, "meta");
  if (const json* found = meta ? MemberOf(*meta, "numFound") : nullptr) {
    page.count = CountOf(*found, "meta.numFound", page.faults);
  } else {
    page.faults.emplace_back("meta.numFound");
  }
  if (const json* token = meta ? MemberOf(*meta, "nextPageToken") : nullptr;
      token && token->is_string()) {
    // A token with control characters is no token the service gave.
    const std::string& t = token->get_ref<const std::string&>();
    bool clean = true;
    // Bytes of 0x80 and above pass the check, so UTF-8 text is kept. A rejected token is simply
    // dropped and records no fault.
    for (char c : t) clean = clean && static_cast<unsigned char>(c) >= 0x20;
    if (clean) page.nextPageToken = t;
  } else {
    page.faults.emplace_back("meta.nextPageToken");
  }
  if (const json* items = ListAt(answer, "items", page.faults)) {
    for (const json& element : *items) {
      FoundItem item;
      item.id = IdOf(element, "items", page.faults);
      if (item.id.empty()) continue;
      const json* type = MemberOf(element, "itemType");
      // An itemType member decides on its own. Without it, the shape of the ID decides: "m123" is
      // not a shop product, and "X9a" is one.
      item.shopProduct = type && type->is_string()
                             ? type->get_ref<const std::string&>() == kShopItemType
                             : !AllDigitsAfterM(item.id);
      // An object of another type whose ID does not begin with "m" is no item of ours.
      if (!item.shopProduct && item.id.front() != 'm') continue;
      page.items.push_back(std::move(item));
    }
  }
  return page;
}

ListPage ReadSellerProfile(const json& answer, const std::string& sellerId) {
  ListPage page;
  const json* data = MemberOf(answer, "data");
  // A data.id that differs from the seller asked for is recorded as a fault, but the count is
  // still read.
  if (!data || TextAt(*data, {"id"}) != sellerId) page.faults.emplace_back("data.id");
  if (const json* listed = data ? MemberOf(*data, "num_sell_items") : nullptr) {
    page.count = CountOf(*listed, "data.num_sell_items", page.faults);
  } else {
    page.faults.emplace_back("data.num_sell_items");
  }
  return page;
}

ListPage ReadSellerItems(const json& answer) {
  ListPage page;
  const json* list = ListAt(answer, "data", page.faults);
  if (list) {
    for (const json& element : *list) {
      FoundItem item;
      item.id = IdOf(element, "data", page.faults);
      // Elements whose ID does not start with "m" are skipped and record no fault; a missing ID
      // has already been recorded by IdOf.
      if (!item.id.empty() && item.id.front() == 'm') page.items.push_back(std::move(item));
    }
  }
  const json* meta = MemberOf(answer, "meta");
  const json* hasNext = meta ? MemberOf(*meta, "has_next") : nullptr;
  if (!hasNext || !hasNext->is_boolean()) page.faults.emplace_back("meta.has_next");
  // The next pager comes from the last element's pager_id, and only when has_next is true and the
  // list is not empty. A value of 0 or below, or one that cannot be parsed, leaves nextPager
  // untouched.
  if (hasNext && hasNext->is_boolean() && hasNext->get<bool>() && list && !list->empty()) {
    if (const json* pager = MemberOf(list->back(), "pager_id")) {
      auto id = ParseInteger(Trim(ValueText(*pager)));
      if (id && *id > 0) page.nextPager = *id;
    }
  }
  return page;
}

}  // namespace brisvane
