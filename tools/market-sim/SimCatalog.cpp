/*
 * Serves a simulated marketplace catalog. Load gathers item records from a folder's JSON files,
 * generated listings, and generated or file-based shop products into one vector indexed by ID. The
 * const methods then answer item detail, shop product, seller profile, seller items and search
 * requests from that vector. File-backed answers are returned as stored, while generated ones are
 * built on request from a few fixed category and shop tables. Every JSON answer has each {{BASE}}
 * placeholder replaced by the caller's base URL. The catalog is not changed after Load and is
 * handed out as a shared pointer to const.
 */
#include "SimCatalog.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace brisvane::sim {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Upper bound on the numFound that Search reports, and on how far it pages.
constexpr long long kNumFoundCap = 15000;
// Seller item pager IDs count down from just above this base; see SellerItems.
constexpr long long kSellerPagerBase = 4000000000;
// Items whose ID starts with this are loaded but left out of search and seller lists unless Load
// is asked for search fixtures.
constexpr std::string_view kFixturePrefix = "m900000000";

// Returns an empty string when the file cannot be opened, so callers cannot tell a missing file
// from an empty one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resumes the search after the inserted text, so a replacement that contains `from` is not
// replaced again.
void ReplaceEvery(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Names that may become a file name inside the catalog folder.
bool SafeName(std::string_view name, bool allowDot) {
  // Accepts 1 to 200 characters of letters, digits, '_' and '-', plus '.' when allowDot, but never
  // a leading '.'. This rejects '/' and "..", so the name stays one entry inside the folder it is
  // joined to.
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || (allowDot && c == '.');
    if (!ok) return false;
  }
  return true;
}

// Reads an integer from a number or a decimal string. Floats are truncated; a string with trailing
// text such as "12x", an empty string or any other type gives 0, so 0 also means absent.
long long AsNumber(const json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number()) return static_cast<long long>(v.get<double>());
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    return (end && *end == '\0' && !s.empty()) ? n : 0;
  }
  return 0;
}

// Integers are printed and strings pass through; anything else, floats included, becomes an empty
// string.
std::string NumberText(const OrderedJson& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return {};
}

// Changes ASCII letters only; bytes of multi-byte UTF-8 characters are left alone.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// ---- fixed tables ---------------------------------------------------------

struct CategoryRow {
  // One leaf category together with its parent and root, flattened so detail, search and shop
  // answers can build all three tiers from a single row.
  long long id;
  const char* name;
  int displayOrder;
  long long parentId;
  const char* parentName;
  int parentOrder;
  long long rootId;
  const char* rootName;
  int rootOrder;
};

// Leaf categories the generated items cycle through.
constexpr CategoryRow kGeneratedCategories[] = {
    {179, "スニーカー", 50, 16, "靴", 50, 1, "レディース", 10},
    {308, "パーカー", 50, 30, "トップス", 50, 2, "メンズ", 20},
    {702, "家庭用ゲームソフト", 50, 76, "テレビゲーム", 70, 5, "本・音楽・ゲーム", 50},
    {1289, "ポケモンカードゲーム", 30, 82, "トレーディングカード", 40, 1328,
     "おもちゃ・ホビー・グッズ", 60},
    {1264, "化粧水/ローション", 10, 1263, "スキンケア/基礎化粧品", 50, 6, "コスメ・香水・美容", 70},
    {859, "スマートフォン本体", 30, 100, "スマートフォン/携帯電話", 49, 7, "家電・スマホ・カメラ",
     80},
};

// Condition IDs 1 to 5 have their own names; 0, 6 and any other ID fall to the last name.
const char* ConditionName(long long id) {
  switch (id) {
    case 1:
      return "新品、未使用";
    case 2:
      return "未使用に近い";
    case 3:
      return "目立った傷や汚れなし";
    case 4:
      return "やや傷や汚れあり";
    case 5:
      return "傷や汚れあり";
    default:
      return "全体的に状態が悪い";
  }
}

// Payer 1 is the buyer; every other ID, 0 included, reads as the seller.
OrderedJson PayerObject(long long id) {
  OrderedJson p;
  p["id"] = id;
  p["name"] = id == 1 ? "着払い(購入者負担)" : "送料込み(出品者負担)";
  p["code"] = id == 1 ? "buyer" : "seller";
  return p;
}

// ---- generated items ------------------------------------------------------

const CategoryRow& GeneratedCategory(int k) {
  // Wraps k modulo the six rows, so k = 7 gives the second row, パーカー.
  return kGeneratedCategories[static_cast<std::size_t>(k) % std::size(kGeneratedCategories)];
}

OrderedJson CategoryJson(const CategoryRow& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"display_order", c.displayOrder},
          {"parent_category_id", c.parentId},
          {"parent_category_name", c.parentName},
          {"root_category_id", c.rootId},
          {"root_category_name", c.rootName}};
}

// The single seller of all generated listings. Its num_sell_items is the generated total passed
// in, not a count of listed items.
OrderedJson GeneratedSeller(int total) {
  return {{"id", 800000001},
          {"name", "まとめ出品ストア"},
          {"photo_url", "{{BASE}}/members/800000001.jpg?1700000000"},
          {"photo_thumbnail_url", "{{BASE}}/thumb/members/800000001.jpg?1700000000"},
          {"register_sms_confirmation", "yes"},
          {"register_sms_confirmation_at", "2021-03-02 10:11:12"},
          {"created", 1614647472},
          {"num_sell_items", total},
          {"ratings", {{"good", 812}, {"normal", 3}, {"bad", 1}}},
          {"num_ratings", 816},
          {"score", 811},
          {"is_official", false},
          {"quick_shipper", true},
          {"is_followable", true},
          {"is_blocked", false},
          {"is_inactive", false},
          {"star_rating_score", 5}};
}

// The objects of an item; a generated item gets them built when asked, so a
// catalog of many thousands loads quickly.
OrderedJson SellerOf(const CatalogItem& i, int generatedTotal) {
  return i.generated ? GeneratedSeller(generatedTotal) : i.seller;
}
OrderedJson CategoryOf(const CatalogItem& i) {
  return i.generated ? CategoryJson(GeneratedCategory(i.generatedIndex)) : i.category;
}
OrderedJson AreaOf(const CatalogItem& i) {
  return i.generated ? OrderedJson{{"id", 13}, {"name", "東京都"}} : i.fromArea;
}

// Every field derives from k. For k = 5, the ID is "m80000000005". 5 % 5 == 0 makes it sold_out
// with buyer 700000005. The price is 300 + 3685 % 9700 = 3985, the condition is 1 + 5 % 6 = 6, the
// payer is 2 since 5 % 4 != 0, and the category is row 5, スマートフォン本体.
CatalogItem MakeGeneratedItem(int k) {
  const CategoryRow& c = GeneratedCategory(k);
  CatalogItem item;
  char id[16];
  // "m8" plus k zero-padded to ten digits; GeneratedDetail reads the digits back from offset 2.
  std::snprintf(id, sizeof id, "m8%010d", k);
  item.id = id;
  item.generated = true;
  item.generatedIndex = k;
  item.sellerId = std::string(kGeneratedSellerId);
  // Every fifth listing is sold, and only the sold ones get a buyer.
  item.status = k % 5 == 0 ? "sold_out" : "on_sale";
  if (item.status != "on_sale") item.buyerId = std::to_string(700000000 + k);
  item.name = std::string(c.name) + " まとめ出品 No." + std::to_string(k);
  item.description = "まとめて出品しています。\n即購入OKです, よろしくお願いします。";
  item.price = 300 + (static_cast<long long>(k) * 737) % 9700;
  item.created = 1767225600 + static_cast<long long>(k) * 3600;  // from 2026-01-01
  item.updated = item.created + 600;
  item.numLikes = (static_cast<long long>(k) * 7) % 50;
  item.categoryId = c.id;
  item.parentCategoryId = c.parentId;
  item.rootCategoryId = c.rootId;
  item.conditionId = 1 + k % 6;
  item.shippingPayerId = k % 4 == 0 ? 1 : 2;
  item.shippingMethodId = 14;
  // Two photo URLs and one thumbnail, each carrying the update time as its query string.
  for (int n = 1; n <= 2; ++n) {
    item.photos.push_back("{{BASE}}/item/detail/orig/photos/" + item.id + "_" + std::to_string(n) +
                          ".jpg?" + std::to_string(item.updated));
  }
  item.thumbnails.push_back("{{BASE}}/c!/w=240/thumb/photos/" + item.id + "_1.jpg?" +
                            std::to_string(item.updated));
  return item;
}

// The items/get answer of a generated item, in the 2026 member order.
std::string GeneratedDetail(const CatalogItem& item, int generatedTotal) {
  // Members are inserted in answer order, and OrderedJson keeps that order when dumped.
  OrderedJson d;
  d["id"] = item.id;
  d["seller"] = SellerOf(item, generatedTotal);
  if (!item.buyerId.empty()) {
    d["buyer"] = {
        {"id", std::stoll(item.buyerId)}, {"name", "*"}, {"register_sms_confirmation", "yes"}};
  }
  d["status"] = item.status;
  d["name"] = item.name;
  d["price"] = item.price;
  d["description"] = item.description;
  d["photos"] = item.photos;
  OrderedJson paths = OrderedJson::array();
  for (std::size_t n = 1; n <= item.photos.size(); ++n) {
    paths.push_back("photos/" + item.id + "_" + std::to_string(n) + ".jpg");
  }
  d["photo_paths"] = paths;
  d["thumbnails"] = item.thumbnails;
  // The same category object fills both category members; the tier list is the root and then the
  // parent, with fixed display orders.
  const OrderedJson c = CategoryOf(item);
  d["item_category"] = c;
  d["item_category_ntiers"] = c;
  d["parent_categories_ntiers"] = OrderedJson::array(
      {{{"id", c["root_category_id"]}, {"name", c["root_category_name"]}, {"display_order", 10}},
       {{"id", c["parent_category_id"]},
        {"name", c["parent_category_name"]},
        {"display_order", 50}}});
  d["item_condition"] = {{"id", item.conditionId}, {"name", ConditionName(item.conditionId)}};
  d["colors"] = OrderedJson::array();
  d["shipping_payer"] = PayerObject(item.shippingPayerId);
  d["shipping_method"] = {{"id", 14}, {"name", "らくらくメルカリ便"}, {"is_deprecated", false}};
  d["shipping_from_area"] = AreaOf(item);
  d["shipping_duration"] = {{"id", 2}, {"name", "2~3日で発送"}, {"min_days", 2}, {"max_days", 3}};
  d["shipping_class"] = {{"id", 16},
                         {"fee", 0},
                         {"carrier", "yamato"},
                         {"carrier_display_name", "ヤマト運輸"},
                         {"request_class_display_name", "ネコポス"},
                         {"icon_id", 1},
                         {"pickup_fee", 0},
                         {"shipping_fee", 0},
                         {"total_fee", 0},
                         {"is_pickup", false}};
  d["num_likes"] = item.numLikes;
  d["num_comments"] = 0;
  d["registered_prices_count"] = 1;
  d["comments"] = OrderedJson::array();
  d["updated"] = item.updated;
  d["created"] = item.created;
  // Strips "m8" and adds the index, so k = 7 gives pager_id 5000000007. The transaction ID uses
  // the same digits on top of 9000000000.
  d["pager_id"] = 5000000000LL + std::stoll(item.id.substr(2));
  d["liked"] = false;
  // "c0ffee" followed by the ID without its leading "m".
  d["checksum"] = "c0ffee" + item.id.substr(1);
  d["is_dynamic_shipping_fee"] = false;
  d["application_attributes"] = OrderedJson::object();
  d["is_shop_item"] = "no";
  d["hash_tags"] = OrderedJson::array();
  if (!item.buyerId.empty()) {
    d["transaction_evidence"] = {{"id", 9000000000LL + std::stoll(item.id.substr(2))},
                                 {"status", "done"}};
  }
  d["is_anonymous_shipping"] = true;
  d["is_web_visible"] = true;
  d["is_offerable"] = true;
  d["is_organizational_user"] = false;
  d["organizational_user_status"] = "";
  d["is_stock_item"] = false;
  d["is_cancelable"] = true;
  d["shipped_by_worker"] = false;
  d["additional_services"] = OrderedJson::array();
  d["has_additional_service"] = false;
  d["has_like_list"] = false;
  d["is_offerable_v2"] = true;
  d["is_dismissed"] = false;
  d["photo_descriptions"] = OrderedJson::array();
  OrderedJson top;
  top["result"] = "OK";
  top["data"] = d;
  top["meta"] = OrderedJson::object();
  return WireJson(top) + "\n";
}

// ---- items from files -----------------------------------------------------

std::optional<CatalogItem> ItemFromDetail(const std::string& text) {
  // Parses without exceptions. Bad JSON, or a record without a string data.id, yields nullopt.
  OrderedJson top = OrderedJson::parse(text, nullptr, false);
  if (top.is_discarded() || !top.is_object() || !top.contains("data")) return std::nullopt;
  const OrderedJson& d = top["data"];
  if (!d.is_object() || !d.contains("id") || !d["id"].is_string()) return std::nullopt;
  CatalogItem item;
  item.id = d["id"].get<std::string>();
  // Returns a shared null for a missing key, so the is_string and is_object checks below simply
  // fail.
  auto member = [&](const char* key) -> const OrderedJson& {
    static const OrderedJson null;
    auto it = d.find(key);
    return it == d.end() ? null : *it;
  };
  item.seller = member("seller");
  if (item.seller.is_object() && item.seller.contains("id")) {
    // IDs are kept as decimal text; a non-numeric ID becomes "0".
    item.sellerId = std::to_string(AsNumber(item.seller["id"]));
  }
  if (const auto& b = member("buyer"); b.is_object() && b.contains("id")) {
    item.buyerId = std::to_string(AsNumber(b["id"]));
  }
  if (member("status").is_string()) item.status = member("status").get<std::string>();
  if (member("name").is_string()) item.name = member("name").get<std::string>();
  if (member("description").is_string())
    item.description = member("description").get<std::string>();
  item.price = AsNumber(member("price"));
  item.created = AsNumber(member("created"));
  item.updated = AsNumber(member("updated"));
  item.numLikes = AsNumber(member("num_likes"));
  item.numComments = AsNumber(member("num_comments"));
  // Category, brand, size, area and seller objects are kept whole for CategoryOf, AreaOf, SellerOf
  // and SearchObject; only their IDs are lifted out for matching.
  item.category = member("item_category");
  if (item.category.is_object()) {
    item.categoryId = AsNumber(item.category.value("id", OrderedJson()));
    item.parentCategoryId = AsNumber(item.category.value("parent_category_id", OrderedJson()));
    item.rootCategoryId = AsNumber(item.category.value("root_category_id", OrderedJson()));
  }
  if (const auto& c = member("item_condition"); c.is_object())
    item.conditionId = AsNumber(c.value("id", OrderedJson()));
  if (const auto& p = member("shipping_payer"); p.is_object())
    item.shippingPayerId = AsNumber(p.value("id", OrderedJson()));
  if (const auto& m = member("shipping_method"); m.is_object())
    item.shippingMethodId = AsNumber(m.value("id", OrderedJson()));
  item.brand = member("item_brand");
  item.size = member("item_size");
  item.fromArea = member("shipping_from_area");
  // Loops over both lists: the key's first letter picks which vector receives the strings, and
  // non-string entries are dropped.
  for (const char* key : {"photos", "thumbnails"}) {
    const auto& list = member(key);
    if (!list.is_array()) continue;
    for (const auto& url : list) {
      if (url.is_string())
        (key[0] == 'p' ? item.photos : item.thumbnails).push_back(url.get<std::string>());
    }
  }
  return item;
}

// Builds the current search layout, with numbers as strings and the status as ITEM_STATUS_ plus
// the upper-cased status. For example, sold_out gives ITEM_STATUS_SOLD_OUT and an empty status
// gives ITEM_STATUS_ON_SALE. Member order matters, because ForLayout cuts the object after
// itemSize.
OrderedJson SearchObject(const CatalogItem& item) {
  OrderedJson o;
  o["id"] = item.id;
  o["sellerId"] = item.sellerId;
  o["buyerId"] = item.buyerId;
  o["status"] = "ITEM_STATUS_" + Upper(item.status.empty() ? "on_sale" : item.status);
  o["name"] = item.name;
  o["price"] = std::to_string(item.price);
  o["created"] = std::to_string(item.created);
  o["updated"] = std::to_string(item.updated);
  o["thumbnails"] = item.thumbnails;
  o["itemType"] = "ITEM_TYPE_MERCARI";
  o["itemConditionId"] = std::to_string(item.conditionId);
  o["shippingPayerId"] = std::to_string(item.shippingPayerId);
  OrderedJson sizes = OrderedJson::array();
  OrderedJson size = nullptr;
  // A size object appears both as the only entry of itemSizes and as itemSize; without one,
  // itemSizes is empty and itemSize is null.
  if (item.size.is_object()) {
    size = {{"id", NumberText(item.size.value("id", OrderedJson()))},
            {"name", item.size.value("name", "")}};
    sizes.push_back(size);
  }
  o["itemSizes"] = sizes;
  if (item.brand.is_object()) {
    o["itemBrand"] = {{"id", NumberText(item.brand.value("id", OrderedJson()))},
                      {"name", item.brand.value("name", "")},
                      {"subName", item.brand.value("sub_name", "")}};
  } else {
    o["itemBrand"] = nullptr;
  }
  o["itemPromotions"] = OrderedJson::array();
  o["shopName"] = "";
  o["itemSize"] = size;
  o["shippingMethodId"] = std::to_string(item.shippingMethodId);
  o["categoryId"] = std::to_string(item.categoryId);
  o["isNoPrice"] = false;
  o["title"] = "";
  o["isLiked"] = false;
  OrderedJson photos = OrderedJson::array();
  for (const auto& p : item.photos) photos.push_back({{"uri", p}});
  o["photos"] = photos;
  o["auction"] = nullptr;
  o["shop"] = nullptr;
  return o;
}

// A shop product from its search object; matched on the same fields.
std::optional<CatalogItem> ShopProduct(const OrderedJson& o) {
  if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) return std::nullopt;
  CatalogItem item;
  item.shopProduct = true;
  item.id = o["id"].get<std::string>();
  item.sellerId = NumberText(o.value("sellerId", OrderedJson()));
  // A missing status, or any status other than SOLD_OUT or TRADING, maps to on_sale.
  std::string status = o.value("status", "ITEM_STATUS_ON_SALE");
  item.status = status == "ITEM_STATUS_SOLD_OUT"  ? "sold_out"
                : status == "ITEM_STATUS_TRADING" ? "trading"
                                                  : "on_sale";
  item.name = o.value("name", "");
  item.price = AsNumber(o.value("price", OrderedJson()));
  item.created = AsNumber(o.value("created", OrderedJson()));
  item.updated = AsNumber(o.value("updated", OrderedJson()));
  item.categoryId = AsNumber(o.value("categoryId", OrderedJson()));
  item.conditionId = AsNumber(o.value("itemConditionId", OrderedJson()));
  item.shippingPayerId = AsNumber(o.value("shippingPayerId", OrderedJson()));
  if (o.contains("itemBrand") && o["itemBrand"].is_object()) {
    // Only the brand ID is kept, which is all the brand filter reads.
    item.brand = {{"id", AsNumber(o["itemBrand"].value("id", OrderedJson()))}};
  }
  if (o.contains("shop") && o["shop"].is_object()) item.shopId = o["shop"].value("id", "");
  for (const auto& p : o.value("photos", OrderedJson::array())) {
    if (p.is_object() && p.contains("uri") && p["uri"].is_string())
      item.photos.push_back(p["uri"].get<std::string>());
  }
  // The object is kept as given and returned unchanged by search, so its member order and any
  // extra members reach the client.
  item.searchObject = o;
  return item;
}

// Parents and roots of the categories of the catalog, so a shop product (whose
// search object holds only its own category) matches them too.
void FillShopParents(std::vector<CatalogItem>& items) {
  // Maps each category seen on a listing to its parent and root, then lets the fixed table
  // overwrite those entries. A shop product whose category is in neither keeps the parent and root
  // it was loaded with.
  std::map<long long, std::pair<long long, long long>> parents;
  for (const auto& i : items) {
    if (!i.shopProduct && i.categoryId != 0)
      parents[i.categoryId] = {i.parentCategoryId, i.rootCategoryId};
  }
  for (const auto& c : kGeneratedCategories) parents[c.id] = {c.parentId, c.rootId};
  for (auto& i : items) {
    if (!i.shopProduct) continue;
    if (auto it = parents.find(i.categoryId); it != parents.end()) {
      i.parentCategoryId = it->second.first;
      i.rootCategoryId = it->second.second;
    }
  }
}

// ---- Shops products ---------------------------------------------------------

constexpr const char* kShopNames[][2] = {
    {"Xq3vT8bW2nL5kR7pZ9aD4c", "コスメ公式ショップ"},
    {"Pn6cW1zK8rT3vB5yH2qL7d", "モバイル雑貨ストア"},
    {"Lk4eR8tY2uI6oP0aS3dF5g", "暮らしの道具店"},
};

// Unknown shop IDs get the generic name ショップ.
const char* ShopNameOf(const std::string& shopId) {
  for (const auto& s : kShopNames) {
    if (shopId == s[0]) return s[1];
  }
  return "ショップ";
}

// 22 letters and digits, as the site's product IDs; never beginning with "m".
std::string GeneratedShopId(int k) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  // Using k + 1 keeps the seed nonzero for k = 0, since the shift-and-xor steps leave a zero state
  // at zero. The same k always yields the same ID.
  std::uint64_t x = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k + 1);
  std::string id = "S";
  // One step per character, until the leading "S" plus 21 drawn characters make 22.
  while (id.size() < 22) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    id.push_back(kAlphabet[x % kAlphabet.size()]);
  }
  return id;
}

// A listing's search object with the members a Shops product fills its own way.
OrderedJson ShopSearchObject(const CatalogItem& item) {
  // Starts from the listing layout and overwrites the members a Shops product fills differently;
  // OrderedJson keeps each overwritten member in its original position.
  OrderedJson o = SearchObject(item);
  o["itemType"] = "ITEM_TYPE_BEYOND";
  o["shippingPayerId"] = "0";
  o["shopName"] = ShopNameOf(item.shopId);
  o["shippingMethodId"] = "0";
  o["shop"] = {{"id", item.shopId}};
  return o;
}

// The k + 3 offset puts shop product k in a different category row from listing k; k = 1 uses row
// 4, 化粧水/ローション. Every seventh product is sold out, shops rotate with k % 3, and created falls half
// an hour after listing k's.
CatalogItem MakeGeneratedShopProduct(int k) {
  const CategoryRow& c = GeneratedCategory(k + 3);
  CatalogItem item;
  item.shopProduct = true;
  item.generated = true;
  item.generatedIndex = k;
  item.id = GeneratedShopId(k);
  item.sellerId = "0";
  item.status = k % 7 == 0 ? "sold_out" : "on_sale";
  item.shopId = kShopNames[static_cast<std::size_t>(k) % std::size(kShopNames)][0];
  item.name = std::string("【公式】") + c.name + ", 新品 No." + std::to_string(k);
  item.description = "公式ショップの新品です。\n\n即日発送, ギフト包装OK\r\nお気軽にどうぞ。";
  item.price = 500 + (static_cast<long long>(k) * 913) % 9500;
  item.created = 1767225600 + static_cast<long long>(k) * 3600 + 1800;
  item.updated = item.created + 600;
  item.numLikes = (static_cast<long long>(k) * 3) % 40;
  item.categoryId = c.id;
  item.parentCategoryId = c.parentId;
  item.rootCategoryId = c.rootId;
  item.conditionId = 1;
  item.shippingPayerId = 2;
  item.photos.push_back("{{BASE}}/shops/photos/" + item.id + "_1.jpg");
  item.photos.push_back("{{BASE}}/shops/photos/" + item.id + "_2.jpg");
  item.thumbnails.push_back("{{BASE}}/c!/w=240/thumb/shops/" + item.id + "_1.jpg");
  // Built last, because ShopSearchObject reads the fields set above.
  item.searchObject = ShopSearchObject(item);
  return item;
}

// Formats Unix seconds as a UTC ISO 8601 timestamp ending in Z, using POSIX gmtime_r.
std::string IsoTime(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Linear lookup in the fixed table; returns null for the categories of items loaded from files.
const CategoryRow* CategoryRowOf(long long id) {
  for (const auto& c : kGeneratedCategories) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The Shops endpoint's answer of a product, in the site's member order.
std::string ShopProductAnswer(const CatalogItem& item, bool jpeg) {
  // The thumbnail and every photo get the format suffix, "@jpg" or "@webp".
  const std::string format = jpeg ? "@jpg" : "@webp";
  OrderedJson a;
  a["name"] = item.id;
  a["displayName"] = item.name;
  a["productTags"] =
      item.status == "sold_out" ? OrderedJson::array({"sold_out"}) : OrderedJson::array();
  // An item without thumbnails gets an empty string rather than a bare suffix.
  a["thumbnail"] = item.thumbnails.empty() ? "" : item.thumbnails.front() + format;
  a["price"] = std::to_string(item.price);
  a["createTime"] = IsoTime(item.created);
  a["updateTime"] = IsoTime(item.updated);
  a["attributes"] = OrderedJson::array();
  a["isBlockedShop"] = false;
  OrderedJson d;
  const std::string shopName = ShopNameOf(item.shopId);
  d["shop"] = {{"name", item.shopId},
               {"displayName", shopName},
               {"thumbnail", "{{BASE}}/shops/thumb/" + item.shopId + ".jpg"},
               {"shopStats", {{"shopId", item.shopId}, {"score", 4.9}, {"reviewCount", "2550"}}},
               {"allowDirectMessage", true},
               {"shopItems", OrderedJson::array({{{"productId", "OtherProduct0000000001"},
                                                  {"displayName", "同じショップの別の商品"},
                                                  {"productTags", OrderedJson::array()},
                                                  {"thumbnail", "{{BASE}}/shops/thumb/other.jpg"},
                                                  {"price", "999"}}})}};
  OrderedJson photos = OrderedJson::array();
  for (const auto& p : item.photos) photos.push_back(p + format);
  d["photos"] = photos;
  // An empty description falls back to the product name.
  d["description"] = item.description.empty() ? item.name : item.description;
  OrderedJson categories = OrderedJson::array();
  // Lists the leaf, parent and root only for categories in the fixed table; other products get an
  // empty list.
  if (const CategoryRow* c = CategoryRowOf(item.categoryId)) {
    categories.push_back({{"categoryId", std::to_string(c->id)},
                          {"displayName", c->name},
                          {"parentId", std::to_string(c->parentId)},
                          {"rootId", std::to_string(c->rootId)},
                          {"hasChild", false}});
    categories.push_back({{"categoryId", std::to_string(c->parentId)},
                          {"displayName", c->parentName},
                          {"parentId", std::to_string(c->rootId)},
                          {"rootId", std::to_string(c->rootId)},
                          {"hasChild", true}});
    categories.push_back({{"categoryId", std::to_string(c->rootId)},
                          {"displayName", c->rootName},
                          {"parentId", "0"},
                          {"rootId", std::to_string(c->rootId)},
                          {"hasChild", true}});
  }
  d["categories"] = categories;
  d["brand"] = nullptr;
  d["condition"] = {{"displayName", "新品、未使用"},
                    {"description", "新品で購入し、一度も使用していない"}};
  d["shippingMethod"] = {
      {"shippingMethodId", "14"}, {"displayName", "らくらくメルカリ便"}, {"isAnonymous", true}};
  d["shippingPayer"] = {
      {"shippingPayerId", "2"}, {"displayName", "送料込み(出品者負担)"}, {"code", "seller"}};
  d["shippingDuration"] = {
      {"shippingDurationId", "1"}, {"displayName", "1~2日で発送"}, {"minDays", 1}, {"maxDays", 2}};
  d["shippingFromArea"] = {{"shippingAreaCode", "13"}, {"displayName", "東京都"}};
  d["promotions"] = OrderedJson::array();
  d["productStats"] = {
      {"productId", item.id}, {"score", 4.8}, {"reviewCount", "12"}, {"likesCount", item.numLikes}};
  d["timeSaleDetails"] = nullptr;
  d["variants"] = OrderedJson::array({{{"variantId", item.id + "v1"},
                                       {"displayName", "標準"},
                                       {"quantity", 5},
                                       {"size", nullptr}}});
  d["reviewSummary"] = nullptr;
  a["productDetail"] = d;
  return WireJson(a) + "\n";
}

// ---- search ---------------------------------------------------------------

std::set<long long> NumberSet(const json& condition, const char* key) {
  // A missing or non-array member gives an empty set, which Matches treats as no filter. Each
  // value goes through AsNumber, so "12" and 12 are the same.
  std::set<long long> out;
  auto it = condition.find(key);
  if (it == condition.end() || !it->is_array()) return out;
  for (const auto& v : *it) out.insert(AsNumber(v));
  return out;
}

// Non-string entries are dropped.
std::set<std::string> TextSet(const json& condition, const char* key) {
  std::set<std::string> out;
  auto it = condition.find(key);
  if (it == condition.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    if (v.is_string()) out.insert(v.get<std::string>());
  }
  return out;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Words of a keyword, split at ASCII and ideographic blanks.
std::vector<std::string> KeywordWords(std::string keyword) {
  // The three-byte sequence becomes an ASCII space, and the text is then split at single spaces.
  // Empty pieces from runs of blanks are skipped, so "Nike  Air" gives nike and air, lower-cased
  // for ASCII only.
  ReplaceEvery(keyword, "\xE3\x80\x80", " ");
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < keyword.size()) {
    std::size_t e = keyword.find(' ', p);
    if (e == std::string::npos) e = keyword.size();
    if (e > p) words.push_back(LowerAscii(std::string_view(keyword).substr(p, e - p)));
    p = e + 1;
  }
  return words;
}

// Decoded once per search from the request body's searchCondition. Each empty set or zero bound
// means no filter on that field.
struct SearchFilter {
  std::set<long long> categories;
  std::vector<std::string> words;
  std::vector<std::string> excluded;
  std::set<long long> brands;
  std::set<long long> sellers;
  // 0 means no bound, so a minimum or maximum of 0 cannot be requested.
  long long priceMin = 0;
  long long priceMax = 0;
  std::set<std::string> statuses;
  std::set<long long> conditions;
  std::set<long long> payers;
  bool personalOnly = false;  // itemTypes ["ITEM_TYPE_MERCARI"]

  // A body without an object searchCondition reads as an empty condition, which matches every
  // listed item.
  explicit SearchFilter(const json& body) {
    static const json empty = json::object();
    auto sc = body.find("searchCondition");
    const json& c = (sc != body.end() && sc->is_object()) ? *sc : empty;
    categories = NumberSet(c, "categoryId");
    // Category 0 is dropped, so a request for it does not filter.
    categories.erase(0);
    if (c.contains("keyword") && c["keyword"].is_string())
      words = KeywordWords(c["keyword"].get<std::string>());
    if (c.contains("excludeKeyword") && c["excludeKeyword"].is_string()) {
      excluded = KeywordWords(c["excludeKeyword"].get<std::string>());
    }
    brands = NumberSet(c, "brandId");
    sellers = NumberSet(c, "sellerId");
    priceMin = c.contains("priceMin") ? AsNumber(c["priceMin"]) : 0;
    priceMax = c.contains("priceMax") ? AsNumber(c["priceMax"]) : 0;
    statuses = TextSet(c, "status");
    conditions = NumberSet(c, "itemConditionId");
    payers = NumberSet(c, "shippingPayerId");
    const std::set<std::string> types = TextSet(c, "itemTypes");
    // Only a type list naming ITEM_TYPE_MERCARI without ITEM_TYPE_BEYOND hides shop products; an
    // empty list, or one with both types, shows all items.
    personalOnly = types.count("ITEM_TYPE_MERCARI") && !types.count("ITEM_TYPE_BEYOND");
  }

  // Every active filter must pass. A category matches the item's own, parent or root ID, so asking
  // for root 1 finds every item under it.
  bool Matches(const CatalogItem& i) const {
    if (personalOnly && i.shopProduct) return false;
    if (!categories.empty() && !categories.count(i.categoryId) &&
        !categories.count(i.parentCategoryId) && !categories.count(i.rootCategoryId)) {
      return false;
    }
    if (!words.empty() || !excluded.empty()) {
      // Words are matched as substrings of the name and description joined by a newline, so a word
      // cannot span the two. Every word must occur, and no excluded word may occur.
      std::string text = LowerAscii(i.name) + "\n" + LowerAscii(i.description);
      for (const auto& w : words) {
        if (text.find(w) == std::string::npos) return false;
      }
      for (const auto& w : excluded) {
        if (text.find(w) != std::string::npos) return false;
      }
    }
    if (!brands.empty()) {
      // Items without a brand object fail any brand filter.
      if (!i.brand.is_object() || !brands.count(AsNumber(i.brand.value("id", json()))))
        return false;
    }
    // The seller ID text goes through AsNumber, so a non-numeric ID compares as 0.
    if (!sellers.empty() && !sellers.count(AsNumber(json(i.sellerId)))) return false;
    if (priceMin > 0 && i.price < priceMin) return false;
    if (priceMax > 0 && i.price > priceMax) return false;
    if (!statuses.empty()) {
      // STATUS_SOLD_OUT matches any status but on_sale, so trading items match it as well as
      // STATUS_TRADING.
      bool onSale = i.status == "on_sale";
      bool ok = (statuses.count("STATUS_ON_SALE") && onSale) ||
                (statuses.count("STATUS_SOLD_OUT") && !onSale) ||
                (statuses.count("STATUS_TRADING") && i.status == "trading");
      if (!ok) return false;
    }
    if (!conditions.empty() && !conditions.count(i.conditionId)) return false;
    if (!payers.empty() && !payers.count(i.shippingPayerId)) return false;
    return true;
  }
};

// Any sort other than the three named, SORT_SCORE included, sorts by update time.
long long SortKey(const CatalogItem& i, const std::string& sort) {
  if (sort == "SORT_PRICE") return i.price;
  if (sort == "SORT_CREATED_TIME") return i.created;
  if (sort == "SORT_NUM_LIKES") return i.numLikes;
  return i.updated;  // SORT_SCORE: recently active first
}

// Members of a current search object up to the layout's last one.
OrderedJson ForLayout(const CatalogItem& item, SearchLayout layout) {
  // Built only for the items of the page: a catalog may hold many thousands.
  OrderedJson o = item.shopProduct ? item.searchObject : SearchObject(item);
  // MetaFirst keeps the whole object. The other layout copies members in order up to and including
  // itemSize, so it depends on where itemSize sits; an object without itemSize is copied whole.
  if (layout == SearchLayout::MetaFirst) return o;
  OrderedJson out = OrderedJson::object();
  for (auto it = o.begin(); it != o.end(); ++it) {
    out[it.key()] = it.value();
    if (it.key() == "itemSize") break;
  }
  return out;
}

}  // namespace

std::string WireJson(const OrderedJson& j) {
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size() + 64);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "\\u0026";
        break;
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Hashes the name so the same name always gives the same bytes: a fixed 20-byte header,
// shift-and-xor filler, then a two-byte end marker. A length of 23 or more gives exactly that many
// bytes; for example, 1000 gives a 998-byte body plus the marker. A smaller length picks a body of
// 2000 to 4999 bytes from the hash.
std::string GeneratedPhoto(std::string_view name, std::size_t length) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  std::string out =
      std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  // Everything before the end marker.
  std::size_t body = length >= out.size() + 3 ? length - 2 : 2000 + h % 3000;
  // OR-ing with 1 keeps the state nonzero, so the filler never sticks at zero.
  std::uint64_t x = h | 1;
  while (out.size() < body) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    out.push_back(static_cast<char>(x & 0xFF));
  }
  // For a 1000-byte photo, this sets byte 499.
  out[out.size() / 2] = '\0';  // a zero byte for certain
  out += "\xFF\xD9";
  return out;
}

// Order matters: file items sorted by file name, then generated listings 1..N, then generated shop
// products, then shop-products.json, then shop parents filled before indexing. For a duplicate ID
// the index keeps the first item, since emplace does not overwrite.
std::shared_ptr<const Catalog> Catalog::Load(const fs::path& dir, int generatedItems,
                                             bool searchFixtures, int generatedShopProducts) {
  auto catalog = std::make_shared<Catalog>();
  catalog->m_dir = dir;
  std::vector<CatalogItem>& items = catalog->m_items;
  if (!dir.empty()) {
    // An empty dir skips all files; a non-empty path that is not a folder throws
    // std::runtime_error.
    if (!fs::is_directory(dir)) throw std::runtime_error("no catalog folder " + dir.string());
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error_code overload, a missing items folder yields no files instead of throwing.
    for (const auto& e : fs::directory_iterator(dir / "items", ec)) {
      if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      // A file that is no item record is still served verbatim by items/get.
      auto item = ItemFromDetail(ReadFile(f));
      // Records whose data.id differs from the file name are skipped, so that Find and
      // ItemDetail's file path agree.
      if (!item || item->id != f.stem().string()) continue;
      // For example, m900000000123 is unlisted unless searchFixtures is set.
      item->listed = searchFixtures || item->id.rfind(kFixturePrefix, 0) != 0;
      items.push_back(std::move(*item));
    }
  }
  for (int k = 1; k <= generatedItems; ++k) items.push_back(MakeGeneratedItem(k));
  for (int k = 1; k <= generatedShopProducts; ++k) items.push_back(MakeGeneratedShopProduct(k));
  // Only listings count here; the total feeds the generated seller's num_sell_items.
  catalog->m_generatedTotal = generatedItems;
  if (!dir.empty()) {
    // A missing or unparsable shop file is ignored.
    OrderedJson shop = OrderedJson::parse(ReadFile(dir / "shop-products.json"), nullptr, false);
    if (shop.is_array()) {
      for (const auto& o : shop) {
        if (auto p = ShopProduct(o)) items.push_back(std::move(*p));
      }
    }
  }
  FillShopParents(items);
  // The index holds vector positions, which stay valid because m_items is not changed after Load.
  for (std::size_t i = 0; i < items.size(); ++i) catalog->m_byId.emplace(items[i].id, i);
  return catalog;
}

const CatalogItem* Catalog::Find(std::string_view id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : &m_items[it->second];
}

// The ID is checked before it becomes a path. A file in items is served as stored, even one that
// Load skipped. Otherwise, or when that file is empty, only a generated item gets a built answer.
std::optional<std::string> Catalog::ItemDetail(std::string_view id, std::string_view base) const {
  if (!SafeName(id, false)) return std::nullopt;
  std::string text;
  if (!m_dir.empty()) {
    fs::path file = m_dir / "items" / (std::string(id) + ".json");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) text = ReadFile(file);
  }
  if (text.empty()) {
    const CatalogItem* item = Find(id);
    if (!item || !item->generated) return std::nullopt;
    text = GeneratedDetail(*item, m_generatedTotal);
  }
  ReplaceEvery(text, "{{BASE}}", base);
  return text;
}

// Only shop products answer; a listing ID gives nullopt.
std::optional<std::string> Catalog::ShopProductDetail(std::string_view id, std::string_view base,
                                                      bool jpeg) const {
  const CatalogItem* item = Find(id);
  if (!item || !item->shopProduct) return std::nullopt;
  std::string text = ShopProductAnswer(*item, jpeg);
  ReplaceEvery(text, "{{BASE}}", base);
  return text;
}

// A sellers file takes precedence. Otherwise the profile is built from the seller object of the
// first listed non-shop item with that seller ID, and the answer is nullopt when there is no such
// item.
std::optional<std::string> Catalog::SellerProfile(std::string_view sellerId,
                                                  std::string_view base) const {
  if (!SafeName(sellerId, false)) return std::nullopt;
  if (!m_dir.empty()) {
    fs::path file = m_dir / "sellers" / (std::string(sellerId) + ".json");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
      std::string text = ReadFile(file);
      ReplaceEvery(text, "{{BASE}}", base);
      return text;
    }
  }
  const CatalogItem* first = nullptr;
  long long count = 0;
  for (const auto& i : m_items) {
    if (i.shopProduct || !i.listed || i.sellerId != sellerId) continue;
    if (!first) first = &i;
    ++count;
  }
  if (!first) return std::nullopt;
  OrderedJson s = SellerOf(*first, m_generatedTotal);
  if (!s.is_object()) s = OrderedJson::object();
  // Missing counts default to zero. For the generated seller, good 812, normal 3 and bad 1 give
  // polarized_ratings of 815 good and 1 bad.
  OrderedJson ratings = s.value("ratings", OrderedJson{{"good", 0}, {"normal", 0}, {"bad", 0}});
  long long good = AsNumber(ratings.value("good", OrderedJson()));
  long long normal = AsNumber(ratings.value("normal", OrderedJson()));
  long long bad = AsNumber(ratings.value("bad", OrderedJson()));
  OrderedJson d;
  d["id"] = AsNumber(s.value("id", OrderedJson()));
  d["name"] = s.value("name", "");
  d["photo_url"] = s.value("photo_url", "");
  d["photo_thumbnail_url"] = s.value("photo_thumbnail_url", "");
  d["register_sms_confirmation"] = s.value("register_sms_confirmation", "yes");
  d["ratings"] = ratings;
  d["polarized_ratings"] = {{"good", good + normal}, {"bad", bad}};
  // When the seller object lacks num_ratings or score, they are derived from the counts: good +
  // normal + bad, and good - bad.
  d["num_ratings"] = s.value("num_ratings", OrderedJson(good + normal + bad));
  d["star_rating_score"] = s.value("star_rating_score", OrderedJson(5));
  d["is_followable"] = true;
  d["is_blocked"] = false;
  d["following_count"] = 12;
  d["follower_count"] = 34;
  d["kyc_type"] = "KYC_TYPE_NONE";
  d["score"] = s.value("score", OrderedJson(good - bad));
  d["created"] = s.value("created", OrderedJson(0));
  d["proper"] = true;
  d["email"] = "";
  d["phone_number"] = "";
  d["introduction"] = "ご覧いただきありがとうございます。\n即購入OKです, よろしくお願いします。";
  d["iv_code"] = "";
  d["is_official"] = s.value("is_official", OrderedJson(false));
  // Counts the seller's listed non-shop items, not the seller object's own num_sell_items.
  d["num_sell_items"] = count;
  d["num_ticket"] = 0;
  d["bounce_mail_flag"] = "";
  d["current_point"] = 0;
  d["current_sales"] = 0;
  d["is_organizational_user"] = false;
  OrderedJson top;
  top["result"] = "OK";
  top["data"] = d;
  top["meta"] = OrderedJson::object();
  std::string text = WireJson(top) + "\n";
  ReplaceEvery(text, "{{BASE}}", base);
  return text;
}

// Items are sorted newest first by created. The answer is nullopt only when the seller has no
// listed items and no profile. maxPagerId skips every item whose pager ID is at or above it: with
// three items, the IDs are 4000000003, 4000000002 and 4000000001, and maxPagerId 4000000002 starts
// the page at the third item.
std::optional<std::string> Catalog::SellerItems(std::string_view sellerId, std::size_t limit,
                                                std::optional<long long> maxPagerId,
                                                std::string_view base) const {
  std::vector<const CatalogItem*> list;
  for (const auto& i : m_items) {
    if (!i.shopProduct && i.listed && i.sellerId == sellerId) list.push_back(&i);
  }
  // A seller with a sellers file but no listed items still gets an empty page rather than nullopt.
  if (list.empty() && !SellerProfile(sellerId, base)) return std::nullopt;
  std::stable_sort(list.begin(), list.end(), [](const CatalogItem* a, const CatalogItem* b) {
    return a->created > b->created;
  });
  // Pager IDs fall along the list, as the service's do.
  const auto pagerId = [&list](std::size_t n) {
    return kSellerPagerBase + static_cast<long long>(list.size() - n);
  };
  std::size_t first = 0;
  while (maxPagerId && first < list.size() && pagerId(first) >= *maxPagerId) ++first;
  // A limit of 0 gives an empty page, with has_next true when items remain.
  const std::size_t end = std::min(list.size(), first + limit);
  OrderedJson data = OrderedJson::array();
  for (std::size_t n = first; n < end; ++n) {
    const CatalogItem& i = *list[n];
    OrderedJson e;
    e["id"] = i.id;
    const OrderedJson seller = SellerOf(i, m_generatedTotal);
    const OrderedJson category = CategoryOf(i);
    std::string sellerName = seller.is_object() ? seller.value("name", "") : "";
    e["seller"] = {{"id", AsNumber(OrderedJson(i.sellerId))}, {"name", sellerName}};
    if (!i.buyerId.empty()) e["buyer"] = {{"id", AsNumber(OrderedJson(i.buyerId))}, {"name", "*"}};
    e["status"] = i.status;
    e["name"] = i.name;
    e["price"] = i.price;
    e["thumbnails"] = i.thumbnails;
    e["root_category_id"] = i.rootCategoryId;
    e["num_likes"] = i.numLikes;
    e["num_comments"] = i.numComments;
    e["created"] = i.created;
    e["updated"] = i.updated;
    // item_category is null here, while the tier members carry the category.
    e["item_category"] = nullptr;
    e["item_category_ntiers"] = category;
    OrderedJson parents = OrderedJson::array();
    if (category.is_object()) {
      parents.push_back({{"id", i.rootCategoryId},
                         {"name", category.value("root_category_name", "")},
                         {"display_order", 10}});
      // A category without a parent gets only the root tier.
      if (i.parentCategoryId != 0) {
        parents.push_back({{"id", i.parentCategoryId},
                           {"name", category.value("parent_category_name", "")},
                           {"display_order", 50}});
      }
    }
    e["parent_categories_ntiers"] = parents;
    e["shipping_from_area"] = AreaOf(i);
    e["shipping_method_id"] = i.shippingMethodId;
    e["pager_id"] = pagerId(n);
    e["liked"] = false;
    e["item_pv"] = 10 + i.numLikes * 3;
    if (!i.buyerId.empty())
      e["transaction_evidence"] = {{"status", i.status == "trading" ? "wait_shipping" : "done"}};
    data.push_back(e);
  }
  OrderedJson top;
  top["result"] = "OK";
  top["meta"] = {{"has_next", end < list.size()}};
  top["data"] = data;
  std::string text = WireJson(top) + "\n";
  ReplaceEvery(text, "{{BASE}}", base);
  return text;
}

// Filters the listed items and sorts them stably, so ties keep load order. It then pages, appends
// repeatIds, and builds the meta in the layout's member order.
std::string Catalog::Search(const json& body, SearchLayout layout, const SearchTweaks& tweaks,
                            std::string_view base) const {
  SearchFilter filter(body);
  std::vector<const CatalogItem*> found;
  for (const auto& i : m_items) {
    if (i.listed && filter.Matches(i)) found.push_back(&i);
  }
  std::string sort = "SORT_SCORE";
  bool ascending = false;
  if (auto sc = body.find("searchCondition"); sc != body.end() && sc->is_object()) {
    if (sc->contains("sort") && (*sc)["sort"].is_string()) sort = (*sc)["sort"].get<std::string>();
    if (sc->contains("order") && (*sc)["order"].is_string())
      ascending = (*sc)["order"] == "ORDER_ASC";
  }
  std::stable_sort(found.begin(), found.end(), [&](const CatalogItem* a, const CatalogItem* b) {
    long long ka = SortKey(*a, sort);
    long long kb = SortKey(*b, sort);
    return ascending ? ka < kb : ka > kb;
  });

  // A page size of 0 is raised to 1.
  std::size_t pageSize = std::max<std::size_t>(1, tweaks.pageSize);
  std::size_t pageNo = 0;
  if (auto t = body.find("pageToken"); t != body.end() && t->is_string()) {
    const std::string& token = t->get_ref<const std::string&>();
    // Tokens are "v1:" plus a page number; a malformed or negative number reads as page 0.
    if (token.rfind("v1:", 0) == 0)
      pageNo = static_cast<std::size_t>(std::max(0LL, AsNumber(json(token.substr(3)))));
  }
  std::size_t from = std::min(found.size(), pageNo * pageSize);
  std::size_t to = std::min(found.size(), from + pageSize);
  // On later pages the start moves back by overlap while the end stays put. Page size 120, token
  // v1:2 and overlap 5 give items 235 to 359.
  if (pageNo > 0) from -= std::min(from, tweaks.overlap);

  OrderedJson items = OrderedJson::array();
  for (std::size_t n = from; n < to; ++n) items.push_back(ForLayout(*found[n], layout));
  // repeatIds are appended after the page; an unknown ID gets a stub with seller 0.
  for (const auto& id : tweaks.repeatIds) {
    if (const CatalogItem* i = Find(id)) {
      items.push_back(ForLayout(*i, layout));
    } else {
      items.push_back({{"id", id}, {"sellerId", "0"}, {"status", "ITEM_STATUS_ON_SALE"}});
    }
  }

  // tweaks.numFound replaces the capped count text verbatim.
  std::string numFound = tweaks.numFound.value_or(
      std::to_string(std::min<long long>(kNumFoundCap, static_cast<long long>(found.size()))));
  // The service pages no further than the count it caps.
  const bool more = to < found.size() && static_cast<long long>(to) < kNumFoundCap;
  std::string next = more ? "v1:" + std::to_string(pageNo + 1) : "";
  std::string previous = pageNo > 0 ? "v1:" + std::to_string(pageNo - 1) : "";

  OrderedJson top;
  // MetaFirst puts meta ahead of the items and adds the properties and searchCondition members;
  // the other layout puts items first.
  if (layout == SearchLayout::MetaFirst) {
    top["meta"] = {{"nextPageToken", next},
                   {"previousPageToken", previous},
                   {"numFound", numFound},
                   {"properties", OrderedJson::array()}};
    top["items"] = items;
    top["components"] = OrderedJson::array();
    top["searchCondition"] = nullptr;
    top["searchConditionId"] = "";
  } else {
    top["items"] = items;
    top["meta"] = {
        {"nextPageToken", next}, {"previousPageToken", previous}, {"numFound", numFound}};
    top["components"] = OrderedJson::array();
  }
  std::string text = WireJson(top) + "\n";
  ReplaceEvery(text, "{{BASE}}", base);
  return text;
}

// Contents of zzbvkey.txt in the catalog folder, or nullopt when there is no folder or no such
// file.
std::optional<std::string> Catalog::TokenFile() const {
  if (m_dir.empty()) return std::nullopt;
  std::error_code ec;
  fs::path file = m_dir / "zzbvkey.txt";
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return ReadFile(file);
}

// A name that fails SafeName, or has no file, gets generated bytes instead of an error.
std::string Catalog::Photo(std::string_view name) const {
  if (!m_dir.empty() && SafeName(name, true)) {
    fs::path file = m_dir / "photos" / std::string(name);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return ReadFile(file);
  }
  return GeneratedPhoto(name);
}

}  // namespace brisvane::sim
