/*
 * Holds the fixed table of 45 columns in column order: entry n - 1 is column n, and each entry
 * must agree with the col constants, for example entry 19 with col::SellerId = 20. For each column
 * it gives the header, the member path in an items/get answer, the path in a Shops product answer,
 * the value rule and the cell type. ReadItemColumns walks the table once per answer.
 * CsvHeaderTexts builds the header line from the same entries, so the header text and the
 * extraction cannot drift apart.
 */
#include "export/ItemColumns.h"

namespace brisvane {
namespace {

using K = MemberKind;
using R = ValueRule;
using C = CellType;

// A required member that is missing or null is reported by ReadItemColumns as a changed layout for
// that column.
constexpr Member Need(std::string_view path, MemberKind kind = K::Text) {
  return {path, kind, true};
}
// An optional member that is absent leaves the cell empty and reports nothing.
constexpr Member May(std::string_view path, MemberKind kind = K::Text) {
  return {path, kind, false};
}
// An empty path makes ReadItemColumns skip the column for that source. The cell stays empty unless
// the rule fills it without the answer, as the page-address rules do.
constexpr Member kNone{};

// Every photo column names the whole photo list, but only column 25 reads it. Its elements are
// spread over columns 25 to 44.
constexpr ItemColumn Photo(std::string_view header) {
  return {header, Need("photos", K::List), Need("productDetail.photos", K::List), R::Photo,
          C::Text};
}

// The category names of an item answer: item_category_ntiers (2023 on)
// where it names them, else item_category. A Shops product lists its
// categories from the leaf to the root.
constexpr std::array<ItemColumn, kItemColumns> kColumns = {{
    {"商品ID", Need("id"), Need("name"), R::ItemId, C::Text},
    {"商品名", Need("name"), Need("displayName"), R::Text, C::Text},
    {"商品説明", Need("description"), Need("productDetail.description"), R::Description, C::Text},
    {"販売状況", Need("status"), Need("productTags", K::List), R::SaleStatus, C::Text},
    {"価格", Need("price", K::Number), Need("price", K::NumberOrText), R::Decimal, C::Number},
    {"商品出品日時", Need("updated", K::Number), Need("updateTime"), R::ListedTime, C::Text},
    {"カテゴリー1",
     Need("item_category_ntiers.root_category_name|item_category.root_category_name"),
     Need("productDetail.categories[root].displayName"), R::Text, C::Text},
    {"カテゴリー2",
     May("item_category_ntiers.parent_category_name|item_category.parent_category_name"),
     May("productDetail.categories[parent].displayName"), R::Text, C::Text},
    {"カテゴリー3", Need("item_category.name"), May("productDetail.categories[leaf].displayName"),
     R::Text, C::Text},
    {"ブランド", May("item_brand.name"), May("productDetail.brand.displayName"), R::Text, C::Text},
    {"商品のサイズ", May("item_size.name"), kNone, R::Text, C::Text},
    {"商品の状態", Need("item_condition.name"), Need("productDetail.condition.displayName"),
     R::Text, C::Text},
    {"配送料の負担", Need("shipping_payer.name"), Need("productDetail.shippingPayer.displayName"),
     R::Text, C::Text},
    {"配送の方法", Need("shipping_method.name"), Need("productDetail.shippingMethod.displayName"),
     R::Text, C::Text},
    {"配送元地域", Need("shipping_from_area.name"),
     Need("productDetail.shippingFromArea.displayName"), R::Text, C::Text},
    {"発送日の目安", Need("shipping_duration.name"),
     Need("productDetail.shippingDuration.displayName"), R::ShippingDays, C::Text},
    {"発送のサイズ", May("shipping_class.request_class_display_name"), kNone, R::Text, C::Text},
    {"いいね数", Need("num_likes", K::Number),
     May("productDetail.productStats.likesCount", K::NumberOrText), R::Decimal, C::Number},
    {"コメント数", Need("num_comments", K::Number), kNone, R::Decimal, C::Number},
    {"出品者ID", Need("seller.id", K::Number), Need("productDetail.shop.name"), R::Decimal,
     C::Text},
    {"出品者名", Need("seller.name"), Need("productDetail.shop.displayName"), R::Text, C::Text},
    {"出品者評価良い", Need("seller.ratings.good", K::Number), kNone, R::Decimal, C::Number},
    {"出品者評価悪い", Need("seller.ratings.bad", K::Number), kNone, R::Decimal, C::Number},
    {"出品者ページURL", kNone, kNone, R::SellerPage, C::Link},
    Photo("商品画像パス1"),
    Photo("商品画像パス2"),
    Photo("商品画像パス3"),
    Photo("商品画像パス4"),
    Photo("商品画像パス5"),
    Photo("商品画像パス6"),
    Photo("商品画像パス7"),
    Photo("商品画像パス8"),
    Photo("商品画像パス9"),
    Photo("商品画像パス10"),
    Photo("商品画像パス11"),
    Photo("商品画像パス12"),
    Photo("商品画像パス13"),
    Photo("商品画像パス14"),
    Photo("商品画像パス15"),
    Photo("商品画像パス16"),
    Photo("商品画像パス17"),
    Photo("商品画像パス18"),
    Photo("商品画像パス19"),
    Photo("商品画像パス20"),
    {"商品ページURL", kNone, kNone, R::ItemPage, C::Link},
}};

}  // namespace

// Callers index this by column number minus one, as ColumnAt does.
const std::array<ItemColumn, kItemColumns>& ItemColumns() { return kColumns; }

const std::array<std::string_view, kItemColumns>& CsvHeaderTexts() {
  // The copy is built once, on first call, as a thread-safe static. Its views point at the
  // literals in kColumns, so no text is duplicated.
  static const std::array<std::string_view, kItemColumns> texts = [] {
    std::array<std::string_view, kItemColumns> t{};
    for (std::size_t i = 0; i < kItemColumns; ++i) t[i] = kColumns[i].header;
    return t;
  }();
  return texts;
}

}  // namespace brisvane
