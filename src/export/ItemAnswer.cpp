/*
 * Decides whether an items/get answer carries an item, and builds the Japanese summary line that
 * names the columns whose member did not match the expected layout.
 */
#include "export/ItemAnswer.h"

#include <nlohmann/json.hpp>

#include "export/ColumnText.h"
#include "export/ItemRecord.h"

namespace brisvane {

using nlohmann::json;

const json* ItemData(const json& answer) {
  const json* data = MemberOf(answer, "data");
  // Null, a non-object or {} as data means no item. So does an id that is missing, not text or
  // empty.
  if (!data || !data->is_object() || data->empty()) return nullptr;
  const json* id = MemberOf(*data, "id");
  if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) return nullptr;
  return data;
}

std::string_view MismatchColumnName(int column) {
  // Columns 25 to 44 all get the one generic photo name.
  if (column >= col::Photo1 && column < col::Photo1 + kMaxPhotos) return "商品画像パス";
  // A column outside 1 to 45 gets an empty name.
  if (column < 1 || column > static_cast<int>(kItemColumns)) return {};
  return CsvHeaderTexts()[static_cast<std::size_t>(column - 1)];
}

std::string MismatchColumnNames(const std::vector<int>& columns) {
  std::string names;
  for (int c : columns) {
    if (!names.empty()) names += ", ";
    names += MismatchColumnName(c);
  }
  return names;
}

std::string LayoutMismatchLine(int items, const std::vector<int>& columns) {
  return std::to_string(items) +
         "件の商品で応答の形式が想定と異なります（列: " + MismatchColumnNames(columns) +
         "）。サイトの形式が変わった可能性があります。";
}

}  // namespace brisvane
