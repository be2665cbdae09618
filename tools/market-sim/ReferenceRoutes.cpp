#include "ReferenceRoutes.h"

#include "DpopGate.h"

namespace brisvane::sim {
namespace {

constexpr std::size_t kFurnitureLines = 520;

void Line(std::string& page, const std::string& text) {
  page += text;
  page += '\n';
}

// One second-level item: the parent marker line, the link, the name; its
// children in a list closed by "</ul>". An item without children ends where
// the next "<li " line begins.
void SecondLevelItem(std::string& page, const std::string& code, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& children) {
  Line(page, "          <li class=\"category-list-item accordion-item\">");
  Line(page, "            <div class=\"category-list-link accordion-parent\">");
  Line(page, "              <a href=\"/jp/category/" + code + "/\" class=\"category-link\">");
  Line(page, "                <span class=\"category-name\">" + name + "</span></a>");
  Line(page, "            </div>");
  if (!children.empty()) {
    Line(page, "            <ul class=\"category-list-body\">");
    for (const auto& [childCode, childName] : children) {
      Line(page, "              <li>");  // a "<li " line would end the run
      Line(page, "                <a href=\"/jp/category/" + childCode + "/\">");
      Line(page, "                  <div class=\"category-child-inner\">");
      Line(page, "                    <span>" + childName + "</span>");
      Line(page, "                  </div></a>");
      Line(page, "              </li>");
    }
    Line(page, "            </ul>");
  }
  Line(page, "          </li>");
}

void OpenTopBlock(std::string& page, const std::string& topLink, const std::string& name) {
  Line(page, "      <ul class=\"category-grid accordion-child\">");
  Line(page, "        <li class=\"category-grid-item\">");
  Line(page, topLink);
  Line(page, "          <h3 class=\"category-grid-title\">" + name + "</h3></a>");
  Line(page, "        <ul class=\"category-list\">");
}

void CloseTopBlock(std::string& page) {
  Line(page, "        </ul>");
  Line(page, "        </li>");
  Line(page, "      </ul>");
}

void AppendJsonString(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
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
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string CategoryPageHtml(const std::vector<SeedCategory>& seed, bool awkward) {
  std::string page;
  Line(page, "<!DOCTYPE html>");
  Line(page, "<html lang=\"ja\">");
  Line(page, "<head>");
  Line(page, "<meta charset=\"utf-8\">");
  Line(page, "<title>カテゴリー一覧 - メルカリ</title>");
  Line(page, "</head>");
  Line(page, "<body>");
  Line(page, "  <nav class=\"site-nav\">");
  for (std::size_t i = 0; i < kFurnitureLines; ++i) {
    Line(page, "    <p class=\"nav-item\">" + std::to_string(i) + "</p>");
  }
  Line(page, "  </nav>");
  Line(page, "  <main class=\"category-page\">");

  // Children of each second-level category, in page order.
  std::size_t i = 0;
  bool topOpen = false;
  while (i < seed.size()) {
    const auto& c = seed[i];
    if (c.level == 1) {
      if (topOpen) CloseTopBlock(page);
      OpenTopBlock(page,
                   "          <a href=\"/jp/category/" + std::to_string(c.id) +
                       "/\" class=\"category-grid-link\">",
                   c.name);
      topOpen = true;
      ++i;
    } else if (c.level == 2) {
      std::vector<std::pair<std::string, std::string>> children;
      std::size_t k = i + 1;
      for (; k < seed.size() && seed[k].level == 3; ++k) {
        children.emplace_back(std::to_string(seed[k].id), seed[k].name);
      }
      SecondLevelItem(page, std::to_string(c.id), c.name, children);
      i = k;
    } else {
      ++i;  // a third level without parent is not on the page
    }
  }
  if (topOpen) CloseTopBlock(page);
  if (awkward) {
    // A top block whose link line is missing: its categories belong to the
    // previous top category as far as the rebuild can tell.
    OpenTopBlock(page, "", "");
    SecondLevelItem(page, "90001", "Kid's アウトレット", {{"90002", "Men's"}});
    SecondLevelItem(page, "new-arrivals", "新着", {});
    CloseTopBlock(page);
  }
  Line(page, "  </main>");
  Line(page, "</body>");
  Line(page, "</html>");
  return page;
}

std::string BrandListJson(const std::vector<SeedBrand>& seed, bool awkward) {
  std::string out;
  out.reserve(seed.size() * 64);
  out += R"({"result":"OK",)";
  // A member named like the brand key among the first entries of the answer.
  if (awkward) out += R"("sub_name":"",)";
  out += R"("data":[)";
  std::string group;
  bool firstGroup = true;
  bool firstInGroup = true;
  for (const auto& b : seed) {
    if (firstGroup || b.initial != group) {
      if (!firstGroup) out += "]},";
      out += R"({"brand_initial":)";
      AppendJsonString(out, b.initial);
      out += R"(,"brands":[)";
      group = b.initial;
      firstGroup = false;
      firstInGroup = true;
    }
    if (!firstInGroup) out += ',';
    firstInGroup = false;
    out += R"({"id":)" + std::to_string(b.id) + R"(,"name":)";
    AppendJsonString(out, b.name);
    out += R"(,"sub_name":)";
    AppendJsonString(out, b.subName);
    out += '}';
  }
  if (!firstGroup) out += "]}";
  if (awkward) {
    if (!firstGroup) out += ',';
    out += R"({"brand_initial":"＊","brands":[)"
           R"({"id":990001,"name":"テスト'ブランド","sub_name":"Test's Brand"},)"
           R"({"id":990002,"name":"カンマ, イリ","sub_name":"Comma, Inc"},)"
           R"({"name":"アイディーナシ","sub_name":"No Id"},)"
           R"({"id":null,"name":"ヌル","sub_name":"Null Id"},)"
           R"({"id":"990003","name":"クオート","sub_name":"Quoted \u0026 Co"},)"
           R"({"id":990004,"name":"アト","sub_name":"After"}]})";
  }
  out += R"(],"meta":{"is_last":true,"requested":"1661990400"}})";
  out += '\n';
  return out;
}

void AddReferenceRoutes(MarketSim& sim, const ReferenceRouteOptions& options) {
  auto page = std::make_shared<const std::string>(
      CategoryPageHtml(LoadSeedCategories(options.seedDir / kSeedCategoriesFile), options.awkward));
  auto list = std::make_shared<const std::string>(
      BrandListJson(LoadSeedBrands(options.seedDir / kSeedBrandsFile), options.awkward));
  sim.AddRoute("GET", "/jp/category/", [page](const SimRequest&) {
    SimResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = *page;
    return response;
  });
  sim.AddRoute(
      "GET", "/master/get_item_brands",
      [list](const SimRequest&) {
        SimResponse response;
        response.body = *list;
        return response;
      },
      RouteKind::Api);
  RequireDpop(sim, "/master/get_item_brands");
}

}  // namespace brisvane::sim
