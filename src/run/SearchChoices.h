#pragma once
// The search's fixed choices (who pays shipping, sale status, order, item
// condition) and the names of the conditions. Each choice has one table
// giving, per entry, the part of the search body it sends, the text the
// window's list or check box shows and the value `collect` takes for it. The
// window's controls, the search body, the command line and the run's report
// all read these tables.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace brisvane {

enum class ShippingPayer { Any, Seller, Buyer };
enum class SaleStatus { Any, OnSale, SoldOut };
enum class ListOrder { Recommended, PriceAscending, PriceDescending, Newest, MostLiked };
enum class ItemCondition { New, NearlyNew, NoVisibleMarks, SomeMarks, Marks, Poor };

template <class E>
struct Choice {
  E value;
  std::string_view request;  // the search body's part (for a condition: its ID in the list)
  std::string_view label;    // as the window shows it
  std::string_view cliName;  // the value `collect` takes
};

// In the window's order: an entry's position is its place in the list.
inline constexpr Choice<ShippingPayer> kShippingPayers[] = {
    {ShippingPayer::Any, R"(,"shippingPayerId":[])", "（指定なし）", "0"},
    {ShippingPayer::Seller, R"(,"shippingPayerId":[2])", "送料込み（出品者負担）", "1"},
    {ShippingPayer::Buyer, R"(,"shippingPayerId":[1])", "着払い（購入者負担）", "2"},
};
inline constexpr Choice<SaleStatus> kSaleStatuses[] = {
    {SaleStatus::Any, R"(,"status":[])", "（指定なし）", "0"},
    {SaleStatus::OnSale, R"(,"status":["STATUS_ON_SALE"])", "販売中", "1"},
    {SaleStatus::SoldOut, R"(,"status":["STATUS_SOLD_OUT"])", "売り切れ", "2"},
};
inline constexpr Choice<ListOrder> kListOrders[] = {
    {ListOrder::Recommended, R"(,"sort":"SORT_SCORE","order":"ORDER_DESC")", "おすすめ順", "0"},
    {ListOrder::PriceAscending, R"(,"sort":"SORT_PRICE","order":"ORDER_ASC")", "価格の安い順", "1"},
    {ListOrder::PriceDescending, R"(,"sort":"SORT_PRICE","order":"ORDER_DESC")", "価格の高い順",
     "2"},
    {ListOrder::Newest, R"(,"sort":"SORT_CREATED_TIME","order":"ORDER_DESC")", "出品の新しい順",
     "3"},
    {ListOrder::MostLiked, R"(,"sort":"SORT_NUM_LIKES","order":"ORDER_DESC")", "いいね！の多い順",
     "4"},
};
inline constexpr Choice<ItemCondition> kItemConditions[] = {
    {ItemCondition::New, "1", "新品、未使用", "1"},
    {ItemCondition::NearlyNew, "2", "未使用に近い", "2"},
    {ItemCondition::NoVisibleMarks, "3", "目立った傷等なし", "3"},
    {ItemCondition::SomeMarks, "4", "やや傷等あり", "4"},
    {ItemCondition::Marks, "5", "傷等あり", "5"},
    {ItemCondition::Poor, "6", "状態が悪い", "6"},
};
inline constexpr std::size_t kItemConditionCount = std::size(kItemConditions);

// The item conditions a search asks for (none: any).
using ItemConditions = std::array<bool, kItemConditionCount>;
inline bool& Wanted(ItemConditions& set, ItemCondition c) {
  return set[static_cast<std::size_t>(c)];
}
inline bool Wanted(const ItemConditions& set, ItemCondition c) {
  return set[static_cast<std::size_t>(c)];
}

template <class E>
constexpr std::span<const Choice<E>> Choices();
template <>
constexpr std::span<const Choice<ShippingPayer>> Choices() {
  return kShippingPayers;
}
template <>
constexpr std::span<const Choice<SaleStatus>> Choices() {
  return kSaleStatuses;
}
template <>
constexpr std::span<const Choice<ListOrder>> Choices() {
  return kListOrders;
}
template <>
constexpr std::span<const Choice<ItemCondition>> Choices() {
  return kItemConditions;
}

// The entry of a value.
template <class E>
constexpr const Choice<E>& ChoiceOf(E value) {
  for (const Choice<E>& choice : Choices<E>()) {
    if (choice.value == value) return choice;
  }
  return Choices<E>().front();
}

// The value at a position of the window's list; the first for no position
// (-1) or one beyond the list.
template <class E>
constexpr E ChoiceAt(int position) {
  const auto choices = Choices<E>();
  return position >= 0 && static_cast<std::size_t>(position) < choices.size()
             ? choices[static_cast<std::size_t>(position)].value
             : choices.front().value;
}

// The position of a value in the window's list.
template <class E>
constexpr int PositionOf(E value) {
  return static_cast<int>(&ChoiceOf(value) - Choices<E>().data());
}

// The value `collect` names cliName, if any.
template <class E>
constexpr std::optional<E> ChoiceNamed(std::string_view cliName) {
  for (const Choice<E>& choice : Choices<E>()) {
    if (choice.cliName == cliName) return choice.value;
  }
  return std::nullopt;
}

// The names of the conditions, as the window's labels, the report and the log
// give them.
namespace condition_names {
inline constexpr std::string_view kKeyword = "キーワード";
inline constexpr std::string_view kBrand = "ブランド名";
inline constexpr std::string_view kPrice = "価格範囲";
inline constexpr std::string_view kShipping = "送料負担";
inline constexpr std::string_view kSaleStatus = "販売状況";
inline constexpr std::string_view kOrder = "出力順序";
inline constexpr std::string_view kItemCondition = "商品状態";
inline constexpr std::string_view kTopCategory = "大分類の指定";
inline constexpr std::string_view kCount = "分類毎の商品最大取得数";
inline constexpr std::string_view kSeller = "出品者ID";
}  // namespace condition_names

}  // namespace brisvane
