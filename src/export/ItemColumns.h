#pragma once
// The 45 columns, one row each: the header text, where an item answer
// (items/get's data) and a Shops product answer hold the value, the rule that
// makes the cell text of it, and the kind of workbook cell. The extraction,
// the CSV header line and the workbook all go by this table.
#include <array>
#include <string_view>

#include "export/ItemRecord.h"

namespace brisvane {

// What a member holds when the layout is as expected.
enum class MemberKind {
  Text,
  Number,
  NumberOrText,  // numbers the answer sends partly as text
  List,
};

// A member path: keys joined by ".", alternatives by "|" (the first one the
// answer has is taken). In a list ordered from the leaf to the root, the
// steps "[root]", "[parent]" (the tier below the root, when there are three
// or more) and "[leaf]" (the first, when there are two or more) pick an element.
struct Member {
  std::string_view path;  // empty: the answer has no such member
  MemberKind kind = MemberKind::Text;
  bool required = false;  // missing or null counts as a changed layout
};

enum class ValueRule {
  ItemId,        // the item's own ID; the member must name the same one
  Text,          // control characters, line breaks included, as blanks; trimmed
  Description,   // "\n\n" and "\n" as one blank each, "\r" dropped, then as Text
  SaleStatus,    // "販売中" or "売り切れ": a status text, or a list of tags
  Decimal,       // a count or price as decimal text
  ListedTime,    // "yyyy/MM/dd HH:mm" in Japan time: Unix seconds or ISO 8601
  ShippingDays,  // Text with "~" as the full-width tilde
  SellerPage,    // the seller's page, from the seller ID column
  Photo,         // the n-th https address of the photo list, cut at "?"
  ItemPage,      // the item's page, from the item ID
};

enum class CellType { Text, Number, Link };

struct ItemColumn {
  std::string_view header;
  Member item;  // in items/get's data
  Member shop;  // in a Shops product answer
  ValueRule rule;
  CellType cell;
};

// The table, in column order (column n is entry n - 1).
const std::array<ItemColumn, kItemColumns>& ItemColumns();

inline const ItemColumn& ColumnAt(int column) {
  return ItemColumns()[static_cast<std::size_t>(column - 1)];
}

}  // namespace brisvane
