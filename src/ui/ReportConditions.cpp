/*
 * Turns a SearchConditions snapshot into ordered label/value rows for the run's report and log.
 * The labels come from the controls' captions. Seller mode gives only the seller ID; otherwise it
 * gives the keyword, brand, price, list choices, item conditions and categories. The count row
 * comes last in both modes, and every empty value is then replaced by the same "not set" text.
 */
#include "ui/ReportConditions.h"

#include "text/TextRoutines.h"
#include "ui/ControlTable.h"

namespace brisvane {
namespace {

// "価格範囲 :" → "価格範囲"
std::string Label(ControlId id) {
  std::string text(Trim(Spec(id).caption));
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

// A negative or out-of-range index gives an empty string, which the final loop turns into the "not
// set" text.
std::string ListText(ControlId id, int index) {
  const auto items = ListItems(Spec(id));
  return index >= 0 && static_cast<std::size_t>(index) < items.size()
             ? std::string(items[static_cast<std::size_t>(index)])
             : std::string();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReportConditions(const SearchConditions& c,
                                                                  const std::string& brandText) {
  using enum ControlId;
  std::vector<std::pair<std::string, std::string>> rows;
  if (c.sellerMode) {
    rows.emplace_back("出品者ID", c.sellerId);
  } else {
    rows.emplace_back(Label(lblWord), c.keyword);
    rows.emplace_back(Label(lblBrand), std::string(Trim(brandText)));
    // Empty only when both bounds are empty; one bound alone still shows, e.g. "1000 - ".
    const std::string price =
        c.priceMin.empty() && c.priceMax.empty() ? std::string() : c.priceMin + " - " + c.priceMax;
    rows.emplace_back(Label(lblPrice), price);
    rows.emplace_back(Label(lblShipping), ListText(cmbShipping, c.shipping));
    rows.emplace_back(Label(lblItemStatus), ListText(cmbStatus, c.status));
    rows.emplace_back(Label(lblOrder), ListText(cmbOrder, c.order));
    std::string conditions;
    const ControlId boxes[] = {chkCondition1, chkCondition2, chkCondition3,
                               chkCondition4, chkCondition5, chkCondition6};
    // Position i of conditions is read against the caption of boxes[i].
    for (std::size_t i = 0; i < c.conditions.size(); ++i) {
      if (!c.conditions[i]) continue;
      if (!conditions.empty()) conditions += "、";
      conditions += Trim(Spec(boxes[i]).caption);
    }
    rows.emplace_back("商品状態", conditions);
    // A top category index of 0 gives no category text.
    std::string categories =
        c.topCategory > 0 ? std::string(Trim(c.topCategoryText)) : std::string();
    std::string checked;
    for (const int position : c.categoryNodes) {
      // Positions outside the tree snapshot are skipped.
      if (position < 0 || static_cast<std::size_t>(position) >= c.tree.size()) continue;
      if (!checked.empty()) checked += "、";
      checked += Trim(c.tree[static_cast<std::size_t>(position)].caption);
    }
    if (!checked.empty()) categories += "（" + checked + "）";
    rows.emplace_back(Label(lblCtgr), categories);
  }
  rows.emplace_back(Label(lblCount), std::to_string(c.count));
  // The report and the log read the same: a condition not set says so.
  for (auto& [label, value] : rows) {
    if (value.empty()) value = "指定なし";
  }
  return rows;
}

}  // namespace brisvane
