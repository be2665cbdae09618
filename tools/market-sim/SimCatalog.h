#pragma once
// The simulator's marketplace data: item files of a catalog folder (one file
// per item, served verbatim), optional generated items, and the answers built
// from them in the service's real member order.
//
// Catalog folder:
//   items/<id>.json       items/get answers; "{{BASE}}" becomes the sim's URL.
//                         IDs m900000000NN are detail fixtures: served, but
//                         not listed in searches unless asked for.
//   sellers/<id>.json     get_profile answers (generated when absent)
//   shop-products.json    search objects of shop products (one JSON array);
//                         their Shops answers are built from them
//   photos/<name>         photo bytes (generated when absent)
//   zzbvkey.txt           the header-token file
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MarketSim.h"

namespace brisvane::sim {

using OrderedJson = nlohmann::ordered_json;

// Compact JSON as the service writes it: no blanks, raw UTF-8, and "&", "<",
// ">" as \u escapes.
std::string WireJson(const OrderedJson& j);

// Deterministic JPEG-like bytes for a photo name: FF D8 FF ... FF D9, with
// zero bytes inside; length 0 picks a few kB from the name.
std::string GeneratedPhoto(std::string_view name, std::size_t length = 0);

// The moves the compiler writes for it are noexcept: nlohmann's json moves do not throw.
struct CatalogItem {  // NOLINT(bugprone-exception-escape)
  std::string id;
  std::string sellerId;
  std::string buyerId;  // empty unless sold or trading
  std::string status;   // on_sale, trading, sold_out
  std::string name;
  std::string description;
  long long price = 0;
  long long created = 0;
  long long updated = 0;
  long long numLikes = 0;
  long long numComments = 0;
  long long categoryId = 0;
  long long parentCategoryId = 0;  // 0 when the category sits under a root
  long long rootCategoryId = 0;
  long long conditionId = 0;
  long long shippingPayerId = 0;
  long long shippingMethodId = 0;
  OrderedJson category;             // the item_category object (null for generated items)
  OrderedJson brand;                // {id, name, sub_name} or null
  OrderedJson size;                 // {id, name} or null
  OrderedJson seller;               // the seller object of the detail (null for generated items)
  OrderedJson fromArea;             // shipping_from_area
  std::vector<std::string> photos;  // "{{BASE}}" not yet replaced
  std::vector<std::string> thumbnails;
  bool generated = false;
  int generatedIndex = 0;    // generated items: the k of their ID
  bool listed = true;        // appears in search answers and seller lists
  bool shopProduct = false;  // only a search object; items/get does not know it
  OrderedJson searchObject;  // shop products: the search object as the file gives it
  std::string shopId;        // shop products: the storefront's ID
};

class Catalog {
 public:
  // An empty folder path gives an empty catalog; a folder that does not exist
  // throws std::runtime_error.
  static std::shared_ptr<const Catalog> Load(const std::filesystem::path& dir, int generatedItems,
                                             bool searchFixtures, int generatedShopProducts = 0);

  // items/get: the file verbatim (or a generated item); nothing when unknown.
  std::optional<std::string> ItemDetail(std::string_view id, std::string_view base) const;
  // The Shops endpoint's answer of a Shops product; nothing when unknown.
  // jpeg: photos asked for as JPEG ("@jpg"), else "@webp".
  std::optional<std::string> ShopProductDetail(std::string_view id, std::string_view base,
                                               bool jpeg) const;
  std::optional<std::string> SellerProfile(std::string_view sellerId, std::string_view base) const;
  // One page of a seller's list, newest first: up to limit items whose pager
  // ID is below maxPagerId (all when absent); has_next tells whether more follow.
  std::optional<std::string> SellerItems(std::string_view sellerId, std::size_t limit,
                                         std::optional<long long> maxPagerId,
                                         std::string_view base) const;
  // One page of the search answer for a parsed request body.
  std::string Search(const nlohmann::json& body, SearchLayout layout, const SearchTweaks& tweaks,
                     std::string_view base) const;
  std::optional<std::string> TokenFile() const;
  std::string Photo(std::string_view name) const;

  const std::vector<CatalogItem>& Items() const { return m_items; }
  const CatalogItem* Find(std::string_view id) const;

 private:
  std::filesystem::path m_dir;
  std::vector<CatalogItem> m_items;  // listed items and fixtures, then shop products
  std::map<std::string, std::size_t, std::less<>> m_byId;
  int m_generatedTotal = 0;
};

}  // namespace brisvane::sim
