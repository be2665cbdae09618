#include "export/ItemAnswer.h"

#include <nlohmann/json.hpp>

#include "text/JsonText.h"
#include "text/TextRoutines.h"
#include "export/ColumnText.h"

namespace brisvane {
namespace {

using nlohmann::json;

constexpr std::string_view kFullWidthTilde = "\xEF\xBD\x9E";  // as the scan puts it in column 16

// A value as the scan leaves it in a cell: trimmed.
std::string Expected(const json& data, std::initializer_list<const char*> path) {
  return TrimCopy(TextAt(data, path));
}

// The scan takes a category object's key where it meets it last: in
// item_category_ntiers (2023 on) when that object names it, else in item_category.
std::string CategoryName(const json& data, const char* key) {
  if (const json* tiers = MemberOf(data, "item_category_ntiers"); tiers && MemberOf(*tiers, key)) {
    return Expected(*tiers, {key});
  }
  return Expected(data, {"item_category", key});
}

int PhotosExpected(const json& data) {
  const json* photos = MemberOf(data, "photos");
  if (!photos || !photos->is_array()) return 0;
  int n = 0;
  for (const json& p : *photos) {
    // The scan takes only https addresses, and at most 20.
    if (p.is_string() && p.get_ref<const std::string&>().find("https://") != std::string::npos) ++n;
    if (n == kMaxPhotos) break;
  }
  return n;
}

int PhotosScanned(const ItemRecord& r) {
  int n = 0;
  while (n < kMaxPhotos && !r.Photo(n + 1).empty()) ++n;
  return n;
}

}  // namespace

const json* ItemData(const json& answer) {
  const json* data = MemberOf(answer, "data");
  if (!data || !data->is_object() || data->empty()) return nullptr;
  const json* id = MemberOf(*data, "id");
  if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) return nullptr;
  return data;
}

void TakeWholeTexts(const json& data, ItemRecord& record) {
  record[col::Name] = ColumnText(TextAt(data, {"name"}), LineBreaks::Blank);
  record[col::Description] = ColumnText(TextAt(data, {"description"}), LineBreaks::Description);
  record[col::SellerName] = ColumnText(TextAt(data, {"seller", "name"}), LineBreaks::Blank);
}

std::vector<int> LayoutMismatches(const json& data, const ItemRecord& r) {
  std::vector<int> out;
  const auto check = [&](int column, const std::string& expected) {
    if (r[column] != expected) out.push_back(column);
  };
  check(col::ItemId, Expected(data, {"id"}));
  const std::string status = TextAt(data, {"status"});
  check(col::SaleStatus, status.find("on_sale") != std::string::npos ? "販売中" : "売り切れ");
  check(col::Price, Expected(data, {"price"}));
  check(col::Category1, CategoryName(data, "root_category_name"));
  check(col::Category2, CategoryName(data, "parent_category_name"));
  check(col::Category3, Expected(data, {"item_category", "name"}));
  check(col::Brand, Expected(data, {"item_brand", "name"}));
  check(col::Condition, Expected(data, {"item_condition", "name"}));
  check(col::ShippingPayer, Expected(data, {"shipping_payer", "name"}));
  check(col::ShippingMethod, Expected(data, {"shipping_method", "name"}));
  check(col::ShippingFrom, Expected(data, {"shipping_from_area", "name"}));
  std::string days = Expected(data, {"shipping_duration", "name"});
  ReplaceAll(days, "~", kFullWidthTilde);
  check(col::ShippingDays, days);
  check(col::Likes, Expected(data, {"num_likes"}));
  check(col::Comments, Expected(data, {"num_comments"}));
  check(col::SellerId, Expected(data, {"seller", "id"}));
  if (PhotosScanned(r) != PhotosExpected(data)) out.push_back(col::Photo1);
  return out;
}

std::string_view MismatchColumnName(int column) {
  if (column == col::Photo1) return "商品画像パス";
  if (column < 1 || column > static_cast<int>(kItemColumns)) return {};
  return CsvHeaderTexts()[static_cast<std::size_t>(column - 1)];
}

std::string LayoutMismatchLine(int items, const std::vector<int>& columns) {
  std::string names;
  for (int c : columns) {
    if (!names.empty()) names += ", ";
    names += MismatchColumnName(c);
  }
  return std::to_string(items) + "件の商品で応答の形式と読み取り結果が一致しません（列: " + names +
         "）。サイトの形式が変わった可能性があります。";
}

}  // namespace brisvane
