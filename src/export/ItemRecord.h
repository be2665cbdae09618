#pragma once
// ItemRecord: the 45 text fields of one item, in CSV column order.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brisvane {

inline constexpr std::size_t kItemColumns = 45;
inline constexpr int kMaxPhotos = 20;

// Column numbers as the CSV file counts them (1 to 45).
namespace col {
inline constexpr int ItemId = 1;
inline constexpr int Name = 2;
inline constexpr int Description = 3;
inline constexpr int SaleStatus = 4;
inline constexpr int Price = 5;
inline constexpr int ListedAt = 6;
inline constexpr int Category1 = 7;
inline constexpr int Category2 = 8;
inline constexpr int Category3 = 9;
inline constexpr int Brand = 10;
inline constexpr int Size = 11;
inline constexpr int Condition = 12;
inline constexpr int ShippingPayer = 13;
inline constexpr int ShippingMethod = 14;
inline constexpr int ShippingFrom = 15;
inline constexpr int ShippingDays = 16;
inline constexpr int ShippingSize = 17;
inline constexpr int Likes = 18;
inline constexpr int Comments = 19;
inline constexpr int SellerId = 20;
inline constexpr int SellerName = 21;
inline constexpr int SellerGood = 22;
inline constexpr int SellerBad = 23;
inline constexpr int SellerPage = 24;
inline constexpr int Photo1 = 25;  // to Photo1 + 19 = 44
inline constexpr int ItemPage = 45;
}  // namespace col

struct ItemRecord {
  std::array<std::string, kItemColumns> fields;  // UTF-8

  std::string& operator[](int column) { return fields[static_cast<std::size_t>(column - 1)]; }
  const std::string& operator[](int column) const {
    return fields[static_cast<std::size_t>(column - 1)];
  }
  // Photo URL n (1 to 20).
  const std::string& Photo(int n) const { return (*this)[col::Photo1 + n - 1]; }
};

// The header texts of the 45 columns.
const std::array<std::string_view, kItemColumns>& CsvHeaderTexts();

}  // namespace brisvane
