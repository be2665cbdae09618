/*
 * Reads the service settings file into a ServiceConfig and builds each request and page address
 * from its bases. Load first reports lines that are neither comments, sections nor key=value
 * pairs. It then reads each key through ProfileFile, falling back on the field's own initial
 * value. The endpoints functions join a base with a fixed path; the API addresses percent-encode
 * the ID, while the page addresses append it as given.
 */
#include "engine/ServiceEndpoints.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/Unicommon.h"
#include "platform/ProfileFile.h"

namespace brisvane {
namespace {

// Strips every trailing slash, so a base written ending in "//" loses both; a text of slashes only
// becomes empty.
std::string Base(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::vector<std::string> ServiceFileWarnings(const std::filesystem::path& serviceIni) {
  std::vector<std::string> warnings;
  std::ifstream in(serviceIni, std::ios::binary);
  // A file that cannot be opened gives no warnings.
  if (!in) return warnings;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A leading byte-order mark (the same three bytes as kUtf8ByteOrderMark) is dropped, so the
  // first line is judged by its text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const bool section = line.front() == '[' && line.find(']') != std::string_view::npos;
    const std::size_t eq = line.find('=');
    // A line passes when it is a section header or has '=' after at least one character. An empty
    // key such as "=x" or a bare word is warned about, with its line counted from 1.
    if (section || (eq != std::string_view::npos && eq > 0)) continue;
    warnings.push_back(serviceIni.filename().string() + " line " + std::to_string(i + 1) +
                       " cannot be read and is ignored: " + std::string(line));
  }
  return warnings;
}

ServiceConfig ServiceConfig::Load(const std::filesystem::path& serviceIni) {
  for (const std::string& warning : ServiceFileWarnings(serviceIni)) {
    std::fprintf(stderr, "brisvane: %s\n", warning.c_str());
  }
  ServiceConfig c;
  ProfileFile file(serviceIni);
  // Each Read gets the field's initial value as its default, so a missing key keeps it. Only the
  // three bases are stripped of trailing slashes.
  c.apiBase = Base(file.Read("Service", "ApiBase", c.apiBase));
  c.itemPageBase = Base(file.Read("Service", "ItemPageBase", c.itemPageBase));
  c.categoryPageBase = Base(file.Read("Service", "CategoryPageBase", c.categoryPageBase));
  c.tokenUrl = file.Read("Service", "TokenUrl", c.tokenUrl);
  c.caFile = file.Read("Service", "CaFile", c.caFile);
  // Only the value 1 turns plain HTTP on; any other number or a missing key leaves it off.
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

std::string ShopProductUrl(const ServiceConfig& c, std::string_view productId) {
  return c.apiBase + std::string(kShopProductPath) + PercentEncode(productId) + std::string(kShopProductQuery);
}

std::string SellerProfileUrl(const ServiceConfig& c, std::string_view sellerId) {
  return c.apiBase + std::string(kSellerProfilePath) + PercentEncode(sellerId);
}

std::string SellerItemsUrl(const ServiceConfig& c, std::string_view sellerId,
                           std::optional<long long> maxPagerId) {
  std::string url = c.apiBase + std::string(kSellerItemsPath) + PercentEncode(sellerId);
  // When given, the pager ID is added in decimal as a further query parameter after the encoded
  // seller ID.
  if (maxPagerId) url += "&max_pager_id=" + std::to_string(*maxPagerId);
  return url;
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

std::string ShopProductPageUrl(const ServiceConfig& c, std::string_view productId) {
  return c.itemPageBase + "/shops/product/" + std::string(productId);
}

std::string ShopProfilePageUrl(const ServiceConfig& c, std::string_view shopId) {
  return c.itemPageBase + "/shops/profile/" + std::string(shopId);
}

}  // namespace endpoints
}  // namespace brisvane
