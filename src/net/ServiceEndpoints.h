#pragma once
// Every marketplace address the program uses, built in one place from the
// hosts of db/service.ini.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

struct ServiceConfig {
  std::string apiBase = "https://api.mercari.jp";
  std::string itemPageBase = "https://jp.mercari.com";
  std::string categoryPageBase = "https://www.mercari.com";
  std::string tokenUrl;  // empty: the built-in token source
  std::string caFile;
  bool allowPlainHttp = false;

  // Section "Service" of the file; missing keys keep their defaults. A
  // trailing "/" of a base is dropped; lines it cannot read are skipped (the
  // front ends name them from ServiceFileWarnings first). Throws ServiceFileError, before anything
  // is requested, for a file without its [Service] line, a boolean key that is not 0 or 1, or an
  // address whose scheme the program does not fetch.
  static ServiceConfig Load(const std::filesystem::path& serviceIni);
};

// A service file the program must not run with: its message names the file,
// the key and the value.
class ServiceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One warning for each line of the file that is neither blank, a comment
// (";" or "#"), a [section] nor a key=value line; none for a missing file.
std::vector<std::string> ServiceFileWarnings(const std::filesystem::path& serviceIni);

namespace endpoints {

inline constexpr std::string_view kSearchPath = "/v2/entities:search";
inline constexpr std::string_view kItemDetailPath = "/items/get?id=";
inline constexpr std::string_view kSellerProfilePath =
    "/users/get_profile?_user_format=profile&user_id=";
inline constexpr std::string_view kSellerItemsPath =
    "/items/get_items?&limit=30&status=on_sale,trading,sold_out&seller_id=";
inline constexpr std::string_view kShopProductPath = "/v1/marketplaces/shops/products/";
inline constexpr std::string_view kShopProductQuery = "?view=FULL&imageType=JPEG";
inline constexpr std::string_view kBrandListPath = "/master/get_item_brands";
inline constexpr std::string_view kCategoryPagePath = "/jp/category/";
inline constexpr std::string_view kCategoryDataSetPath = "/master/v2/datasets/item_categories";
inline constexpr std::string_view kBrandDataSetPath = "/master/v2/datasets/item_brands";

std::string SearchUrl(const ServiceConfig& c);
std::string ItemDetailUrl(const ServiceConfig& c, std::string_view itemId);
std::string SellerProfileUrl(const ServiceConfig& c, std::string_view sellerId);
// A Shops product, asking for its photos as JPEG.
std::string ShopProductUrl(const ServiceConfig& c, std::string_view productId);
// The first page of a seller's item list, or the page after the item whose
// pager ID is maxPagerId.
std::string SellerItemsUrl(const ServiceConfig& c, std::string_view sellerId,
                           std::optional<long long> maxPagerId = std::nullopt);
std::string BrandListUrl(const ServiceConfig& c);
std::string CategoryPageUrl(const ServiceConfig& c);
// The reference data sets the site's own pages load (API host).
std::string CategoryDataSetUrl(const ServiceConfig& c);
std::string BrandDataSetUrl(const ServiceConfig& c);
// Referrer of the search request and Referer line of the JSON GET block.
std::string ItemPageRoot(const ServiceConfig& c);
// Written into the CSV file, never requested.
std::string ItemPageUrl(const ServiceConfig& c, std::string_view itemId);
std::string SellerPageUrl(const ServiceConfig& c, std::string_view sellerId);
std::string ShopProductPageUrl(const ServiceConfig& c, std::string_view productId);
std::string ShopProfilePageUrl(const ServiceConfig& c, std::string_view shopId);

}  // namespace endpoints
}  // namespace brisvane
