#include "export/ShopProduct.h"

#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "text/TextRoutines.h"
#include "export/ColumnText.h"
#include "export/ItemExtraction.h"

namespace brisvane {
namespace {

using nlohmann::json;

constexpr std::string_view kFullWidthTilde = "\xEF\xBD\x9E";

// Every text of a product goes through the description's line-break rule.
std::string Text(const json& object, std::initializer_list<const char*> path) {
  return ColumnText(TextAt(object, path), LineBreaks::Description);
}

// A member of productDetail, or of the answer itself where the detail lacks it.
const json& Detail(const json& answer, const json& detail, const char* key) {
  static const json kNull;
  if (const json* v = MemberOf(detail, key)) return *v;
  if (const json* v = MemberOf(answer, key)) return *v;
  return kNull;
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + n, out);
  return ec == std::errc() && end == s.data() + at + n;
}

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::string JapanTimeOfIso(std::string_view iso) {
  iso = Trim(iso);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(iso, 0, 4, year) || iso.size() < 19 || iso[4] != '-' || !Digits(iso, 5, 2, month) ||
      iso[7] != '-' || !Digits(iso, 8, 2, day) ||
      (iso[10] != 'T' && iso[10] != 't' && iso[10] != ' ') || !Digits(iso, 11, 2, hour) ||
      iso[13] != ':' || !Digits(iso, 14, 2, minute) || iso[16] != ':' ||
      !Digits(iso, 17, 2, second)) {
    return {};
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return {};
  std::size_t at = 19;
  if (at < iso.size() && iso[at] == '.') {
    ++at;
    while (at < iso.size() && iso[at] >= '0' && iso[at] <= '9') ++at;
  }
  std::int64_t offset = 0;
  std::string_view zone = iso.substr(at);
  if (zone == "Z" || zone == "z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh = 0, om = 0;
    if (!Digits(zone, 1, 2, oh) || !Digits(zone, 4, 2, om)) return {};
    offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  } else {
    return {};
  }
  const std::int64_t utc =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second - offset;
  return JapanListingTime(std::to_string(utc));
}

ItemRecord BareShopProductRecord(std::string_view productId, const ServiceConfig& config) {
  ItemRecord record;
  record[col::ItemId] = std::string(productId);
  record[col::ItemPage] = endpoints::ShopProductPageUrl(config, productId);
  return record;
}

bool IsShopProductNotFound(std::string_view answerLine) {
  json answer = json::parse(answerLine, nullptr, false);
  const json* code = MemberOf(answer, "code");
  return code && ValueText(*code) == "5";
}

std::optional<ItemRecord> ExtractShopProduct(const json& a, std::string_view productId,
                                             const ServiceConfig& config) {
  const json* name = MemberOf(a, "name");
  if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    return std::nullopt;
  static const json kNoDetail = json::object();
  const json* found = MemberOf(a, "productDetail");
  const json& detail = found && found->is_object() ? *found : kNoDetail;

  ItemRecord r = BareShopProductRecord(productId, config);
  r[col::Name] = Text(a, {"displayName"});
  r[col::Description] = Text(detail, {"description"});
  bool sold = false;
  if (const json* tags = MemberOf(a, "productTags"); tags && tags->is_array()) {
    for (const json& t : *tags)
      sold = sold || (t.is_string() && t.get_ref<const std::string&>() == "sold_out");
  }
  r[col::SaleStatus] = sold ? "売り切れ" : "販売中";
  r[col::Price] = Text(a, {"price"});
  r[col::ListedAt] = JapanTimeOfIso(TextAt(a, {"updateTime"}));

  // From the leaf to the root.
  const json& categories = Detail(a, detail, "categories");
  if (categories.is_array() && !categories.empty()) {
    r[col::Category1] = Text(categories.back(), {"displayName"});
    if (categories.size() >= 2) {
      r[col::Category2] = Text(categories[1], {"displayName"});
      r[col::Category3] = Text(categories[0], {"displayName"});
    }
  }
  r[col::Brand] = Text(Detail(a, detail, "brand"), {"displayName"});
  r[col::Condition] = Text(Detail(a, detail, "condition"), {"displayName"});
  r[col::ShippingPayer] = Text(Detail(a, detail, "shippingPayer"), {"displayName"});
  r[col::ShippingMethod] = Text(Detail(a, detail, "shippingMethod"), {"displayName"});
  r[col::ShippingFrom] = Text(Detail(a, detail, "shippingFromArea"), {"displayName"});
  r[col::ShippingDays] = Text(Detail(a, detail, "shippingDuration"), {"displayName"});
  ReplaceAll(r[col::ShippingDays], "~", kFullWidthTilde);
  r[col::Likes] = Text(Detail(a, detail, "productStats"), {"likesCount"});

  const json& shop = Detail(a, detail, "shop");
  r[col::SellerId] = Text(shop, {"name"});
  r[col::SellerName] = Text(shop, {"displayName"});
  if (!r[col::SellerId].empty())
    r[col::SellerPage] = endpoints::ShopProfilePageUrl(config, r[col::SellerId]);

  const json& photos = Detail(a, detail, "photos");
  if (photos.is_array()) {
    int k = 0;
    for (const json& p : photos) {
      if (k == kMaxPhotos) break;
      if (!p.is_string()) continue;
      std::string url = ColumnText(p.get_ref<const std::string&>(), LineBreaks::Blank);
      if (std::size_t query = url.find('?'); query != std::string::npos) url.resize(query);
      if (url.empty()) continue;
      r[col::Photo1 + k++] = TrimCopy(url);
    }
  }
  return r;
}

}  // namespace brisvane
