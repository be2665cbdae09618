/*
 * Reads the [Service] section of the service INI file into a ServiceConfig, checking it strictly,
 * and builds every request and page address from its three bases. ServiceFileWarnings scans the
 * raw lines on its own, so a front end can name unreadable lines before Load runs. Load throws
 * ServiceFileError for a missing section, a boolean other than 0 or 1, an address with a scheme it
 * does not allow, or a CA file that is not there. The endpoint functions join a base with the
 * fixed paths of the header. IDs sent to the API are percent-encoded; page addresses written to
 * output are not.
 */
#include "net/ServiceEndpoints.h"

#include "text/TextRoutines.h"
#include "platform/PathText.h"
#include "platform/InputFile.h"
#include "platform/ProfileFile.h"

namespace brisvane {
namespace {

std::string Base(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::vector<std::string> ServiceFileWarnings(const std::filesystem::path& serviceIni) {
  std::vector<std::string> warnings;
  InputRead file = ReadInputFile(serviceIni, ProfileFile::kMaxFileBytes);
  // A file that cannot be read gives no warnings; Load reports its problem instead.
  if (!file.Ok()) return warnings;
  std::string text = std::move(file.bytes);
  // Without dropping the UTF-8 byte order mark, a first line of "[Service]" would start with that
  // mark rather than '[' and be warned about.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // A '[' alone is not a section: "[Service" with no ']' is warned about.
    const bool section = line.front() == '[' && line.find(']') != std::string_view::npos;
    const std::size_t eq = line.find('=');
    // eq > 0 rejects an empty key: "=x" is warned about, while "Key=" passes.
    if (section || (eq != std::string_view::npos && eq > 0)) continue;
    // i + 1 because users count lines from one.
    warnings.push_back(serviceIni.filename().string() + " line " + std::to_string(i + 1) +
                       " cannot be read and is ignored: " + std::string(line));
  }
  return warnings;
}

namespace {

constexpr std::string_view kSection = "Service";

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& what) {
  throw ServiceFileError("設定ファイルの内容が正しくありません。\n" + PathToUtf8(file) + "\n" +
                         what);
}

std::string KeyText(std::string_view key, std::string_view value) {
  return "[" + std::string(kSection) + "] " + std::string(key) + "=" + std::string(value);
}

// A boolean key is 0 or 1, nothing else: "yes" must not quietly mean 0.
bool ReadBoolean(const ProfileFile& file, std::string_view key) {
  const auto value = file.Find(kSection, key);
  if (!value) return false;
  if (*value != "0" && *value != "1")
    Refuse(file.Path(), KeyText(key, *value) + "（0 または 1 を指定してください）");
  return *value == "1";
}

// An address the program may ask: https, or http when plain HTTP is allowed;
// a scheme followed by a host.
void CheckAddress(const ProfileFile& file, std::string_view key, const std::string& value,
                  bool allowPlainHttp) {
  const bool https = FindNoCase(value, "https://") == 0;
  const bool http = FindNoCase(value, "http://") == 0;
  // When neither scheme matched, this index is never used, because the test below fails on the
  // scheme first.
  const std::size_t host = value.find("://") + 3;
  if ((https || (http && allowPlainHttp)) && host < value.size() && value[host] != '/') return;
  Refuse(file.Path(),
         KeyText(key, value) + (http ? "（http:// は AllowPlainHttp=1 のときだけ使えます）"
                                     : "（https:// で始まるアドレスを指定してください）"));
}

}  // namespace

ServiceConfig ServiceConfig::Load(const std::filesystem::path& serviceIni) {
  ServiceConfig c;
  ProfileFile file(serviceIni);
  if (const auto problem = file.Problem()) Refuse(serviceIni, InputProblemText(*problem));
  std::error_code ec;
  // A service file that does not exist leaves every default in place.
  if (!std::filesystem::exists(serviceIni, ec)) return c;
  // Without its section every key would be ignored and the run would go to
  // the real marketplace instead of the one the file names.
  if (!file.HasSection(kSection))
    Refuse(serviceIni, "[" + std::string(kSection) + "] の行がありません");
  // Read before the addresses, because each CheckAddress below depends on it.
  c.allowPlainHttp = ReadBoolean(file, "AllowPlainHttp");
  c.apiBase = Base(file.Read(kSection, "ApiBase", c.apiBase));
  c.itemPageBase = Base(file.Read(kSection, "ItemPageBase", c.itemPageBase));
  c.categoryPageBase = Base(file.Read(kSection, "CategoryPageBase", c.categoryPageBase));
  // Not passed through Base, so a trailing slash of the token address is kept.
  c.tokenUrl = file.Read(kSection, "TokenUrl", c.tokenUrl);
  c.caFile = file.Read(kSection, "CaFile", c.caFile);
  // The defaults are checked too, whenever the file leaves a key out.
  CheckAddress(file, "ApiBase", c.apiBase, c.allowPlainHttp);
  CheckAddress(file, "ItemPageBase", c.itemPageBase, c.allowPlainHttp);
  CheckAddress(file, "CategoryPageBase", c.categoryPageBase, c.allowPlainHttp);
  // An empty token address selects the built-in token source and so has nothing to check.
  if (!c.tokenUrl.empty()) CheckAddress(file, "TokenUrl", c.tokenUrl, c.allowPlainHttp);
  // A certificate file that is not there would fail every request, after
  // every retry, as an unreachable site.
  if (!c.caFile.empty() && !std::filesystem::is_regular_file(PathFromUtf8(c.caFile), ec))
    Refuse(serviceIni, KeyText("CaFile", c.caFile) + "（ファイルが見つかりません）");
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
  return c.apiBase + std::string(kShopProductPath) + PercentEncode(productId) +
         std::string(kShopProductQuery);
}

std::string SellerProfileUrl(const ServiceConfig& c, std::string_view sellerId) {
  return c.apiBase + std::string(kSellerProfilePath) + PercentEncode(sellerId);
}

std::string SellerItemsUrl(const ServiceConfig& c, std::string_view sellerId,
                           std::optional<long long> maxPagerId) {
  std::string url = c.apiBase + std::string(kSellerItemsPath) + PercentEncode(sellerId);
  // kSellerItemsPath ends in "seller_id=", so the pager follows the ID: seller "ab" with 123 gives
  // "...seller_id=ab&max_pager_id=123".
  if (maxPagerId) url += "&max_pager_id=" + std::to_string(*maxPagerId);
  return url;
}

std::string BrandListUrl(const ServiceConfig& c) { return c.apiBase + std::string(kBrandListPath); }

std::string CategoryPageUrl(const ServiceConfig& c) {
  return c.categoryPageBase + std::string(kCategoryPagePath);
}

std::string CategoryDataSetUrl(const ServiceConfig& c) {
  return c.apiBase + std::string(kCategoryDataSetPath);
}

std::string BrandDataSetUrl(const ServiceConfig& c) {
  return c.apiBase + std::string(kBrandDataSetPath);
}

std::string ItemPageRoot(const ServiceConfig& c) { return c.itemPageBase + "/"; }

std::string ItemPageUrl(const ServiceConfig& c, std::string_view itemId) {
  // No percent-encoding here, since these addresses are only written out, never requested.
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
