/*
 * Builds the ordered label and value pairs that describe a run's conditions. A seller run gets
 * only the seller ID and the count; a search gets keyword, brand, price, shipping, sale status,
 * order, item conditions and categories before the count. Lists are joined with 「、」, and any value
 * still empty at the end becomes 「指定なし」.
 */
#include "run/ReportConditions.h"

#include "run/SearchChoices.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// The wanted item conditions' labels, in the window's order.
std::string ItemConditionsText(const ItemConditions& wanted) {
  std::string text;
  // Walks the fixed choice table rather than the wanted set, so the labels keep the table's order
  // whatever order they were picked in.
  for (const Choice<ItemCondition>& condition : kItemConditions) {
    if (!Wanted(wanted, condition.value)) continue;
    if (!text.empty()) text += "、";
    text += condition.label;
  }
  return text;
}

// The top category and the checked categories under it.
std::string CategoriesText(const SearchConditions& c) {
  std::string categories = c.topCategory > 0 ? std::string(Trim(c.topCategoryText)) : std::string();
  std::string checked;
  for (const int position : c.categoryNodes) {
    // Positions outside the tree are passed over.
    if (position < 0 || static_cast<std::size_t>(position) >= c.tree.size()) continue;
    if (!checked.empty()) checked += "、";
    checked += Trim(c.tree[static_cast<std::size_t>(position)].caption);
  }
  // With no top category (0 or less), the text is only the bracketed captions.
  if (!checked.empty()) categories += "（" + checked + "）";
  return categories;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReportConditions(const SearchConditions& c,
                                                                  const std::string& brandText) {
  namespace names = condition_names;
  std::vector<std::pair<std::string, std::string>> rows;
  const auto add = [&rows](std::string_view name, std::string value) {
    rows.emplace_back(std::string(name), std::move(value));
  };
  if (c.sellerMode) {
    add(names::kSeller, c.sellerId);
  } else {
    add(names::kKeyword, c.keyword);
    add(names::kBrand, std::string(Trim(brandText)));
    add(names::kPrice,
        c.priceMin.empty() && c.priceMax.empty() ? std::string() : c.priceMin + " - " + c.priceMax);
    add(names::kShipping, std::string(ChoiceOf(c.shipping).label));
    add(names::kSaleStatus, std::string(ChoiceOf(c.status).label));
    add(names::kOrder, std::string(ChoiceOf(c.order).label));
    add(names::kItemCondition, ItemConditionsText(c.conditions));
    add(names::kTopCategory, CategoriesText(c));
  }
  add(names::kCount, std::to_string(c.count));
  // The report and the log read the same: a condition not set says so.
  for (auto& [label, value] : rows) {
    if (value.empty()) value = "指定なし";
  }
  return rows;
}

}  // namespace brisvane
