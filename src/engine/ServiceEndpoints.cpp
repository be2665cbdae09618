#include "engine/ServiceEndpoints.h"

#include "engine/Unicommon.h"
#include "platform/ProfileFile.h"

namespace brisvane {
namespace {

std::string Base(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

ServiceConfig ServiceConfig::Load(const std::filesystem::path& serviceIni) {
  ServiceConfig c;
  ProfileFile file(serviceIni);
  c.apiBase = Base(file.Read("Service", "ApiBase", c.apiBase));
  c.itemPageBase = Base(file.Read("Service", "ItemPageBase", c.itemPageBase));
  c.categoryPageBase = Base(file.Read("Service", "CategoryPageBase", c.categoryPageBase));
  c.tokenUrl = file.Read("Service", "TokenUrl", c.tokenUrl);
  c.caFile = file.Read("Service", "CaFile", c.caFile);
  c.allowPlainHttp = file.ReadInt("Service", "AllowPlainHttp", 0) == 1;
  return c;
}

namespace endpoints {

std::string SearchUrl(const ServiceConfig& c) { return c.apiBase + std::string(kSearchPath); }

// IDs come from answers and user input: percent-encoded so they cannot change
// the path or query.
std::string ItemDetailUrl(const ServiceConfig& c, std::string_view itemId) {
  return c.apiBase + std::string(kItemDetailPath) + PercentEncode(itemId);
}

std::string SellerProfileUrl(const ServiceConfig& c, std::string_view sellerId) {
  return c.apiBase + std::string(kSellerProfilePath) + PercentEncode(sellerId);
}

std::string SellerItemsUrl(const ServiceConfig& c, std::string_view sellerId) {
  return c.apiBase + std::string(kSellerItemsPath) + PercentEncode(sellerId);
}

std::string BrandListUrl(const ServiceConfig& c) { return c.apiBase + std::string(kBrandListPath); }

std::string CategoryPageUrl(const ServiceConfig& c) {
  return c.categoryPageBase + std::string(kCategoryPagePath);
}

std::string ItemPageRoot(const ServiceConfig& c) { return c.itemPageBase + "/"; }

std::string ItemPageUrl(const ServiceConfig& c, std::string_view itemId) {
  return c.itemPageBase + "/item/" + std::string(itemId);
}

std::string SellerPageUrl(const ServiceConfig& c, std::string_view sellerId) {
  return c.itemPageBase + "/user/profile/" + std::string(sellerId);
}

}  // namespace endpoints
}  // namespace brisvane
