/*
 * Builds the marketplace's reference data (a category page in HTML, a brand list in JSON and,
 * optionally, category and brand data sets) from seed files and registers it as routes on a
 * MarketSim. AddReferenceRoutes loads the seed categories and brands once, renders every body once
 * into a shared immutable string, and each handler copies that string into its answer. The
 * category data set is not the seed tree as listed: TodaysCategoryTree first remaps it under
 * today's top categories and fills gaps. With the awkward option, the page and the brand list get
 * extra entries that are malformed in specific ways.
 */
#include "ReferenceRoutes.h"

#include <map>

#include "DpopGate.h"

namespace brisvane::sim {
namespace {

constexpr std::size_t kFurnitureLines = 520;

// Each fragment goes on its own line, because the page's structure is described line by line: an
// item without children ends at the next line that begins with "<li ".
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
  // An item without children gets no "<ul>" at all, so the "</ul>" closing rule applies only to
  // items that have children.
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

// The caller passes topLink as a whole line; an empty string leaves an empty line where the link
// would be. Every call must be matched by CloseTopBlock, which closes the three opened elements in
// reverse order.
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

struct TodaysTop {
  long long id;
  const char* name;
  long long displayOrder;
};

// As the marketplace lists them (not in display order).
constexpr TodaysTop kTodaysTops[] = {
    {3088, "ファッション", 10},
    {3, "ベビー・キッズ", 30},
    {1328, "ゲーム・おもちゃ・グッズ", 40},
    {6386, "ホビー・楽器・アート", 50},
    {1027, "チケット", 60},
    {5, "本・雑誌・漫画", 20},
    {9879, "CD・DVD・ブルーレイ", 70},
    {7, "スマホ・タブレット・パソコン", 80},
    {3888, "テレビ・オーディオ・カメラ", 90},
    {4136, "生活家電・空調", 100},
    {8, "スポーツ", 110},
    {6, "コスメ・美容", 120},
    {3134, "ダイエット・健康", 130},
    {1844, "食品・飲料・酒", 140},
    {113, "キッチン・日用品・その他", 150},
    {4, "家具・インテリア", 160},
    {69, "ペット用品", 170},
    {5597, "DIY・工具", 180},
    {1206, "フラワー・ガーデニング", 190},
    {9, "ハンドメイド・手芸", 200},
    {1318, "車・バイク・自転車", 210},
    {2634, "アウトドア・釣り・旅行用品", 220},
};

// Where an old top category's tree goes today.
long long TodaysParentOf(long long oldTop) {
  // Old tops 1 and 2 are merged into the fashion top and old top 10 into 113. Any other ID is its
  // own top today, so seed top 5 stays 5.
  switch (oldTop) {
    case 1:
    case 2:
      return kFashionCategoryId;
    case 10:
      return 113;
    default:
      return oldTop;
  }
}

// Always writes a leading comma, so the caller must already have opened the object with its first
// member. Numbers passed here, such as level, come out as JSON strings.
void AppendMember(std::string& out, const char* key, const std::string& text) {
  out += ",\"";
  out += key;
  out += "\":";
  AppendJsonString(out, text);
}

}  // namespace

// Starts with the 22 tops at level 0 with parent 0, then walks the seed in order. A seed category
// is kept only if its parent was seen earlier, so the seed must list parents before children. Old
// tops that merge into fashion become level-1 entries under it. Other old tops are not emitted
// themselves, and their children are hung directly under TodaysParentOf of the old top. Example: a
// seed level-2 child of old top 10 becomes level 1 under 113, and its level-3 child becomes level
// 2.
std::vector<DataSetCategory> TodaysCategoryTree(const std::vector<SeedCategory>& seed) {
  std::vector<DataSetCategory> tree;
  std::map<long long, int> childCount;
  // Display order by position among the siblings; その他 last, as the site has it.
  auto add = [&](long long id, const std::string& name, int level, long long parent) {
    // The counter is per parent, so the third child of 3088 gets display order 30; a name
    // beginning with その他 gets 9999 whatever its position.
    const int position = ++childCount[parent];
    const bool other = name.rfind("その他", 0) == 0;
    tree.push_back({id, name, level, other ? 9999 : position * 10, parent});
  };
  for (const auto& top : kTodaysTops) tree.push_back({top.id, top.name, 0, top.displayOrder, 0});
  std::map<long long, int> levelOf;  // seed ID to today's level
  auto isTodaysTop = [](long long id) {
    for (const auto& top : kTodaysTops) {
      if (top.id == id) return true;
    }
    return false;
  };
  for (const auto& c : seed) {
    // Today a top category's ID (113, 69, 1206): the old one and its
    // children are not in today's tree.
    if (c.level > 1 && isTodaysTop(c.id)) continue;
    if (c.level == 1) {
      if (TodaysParentOf(c.id) == kFashionCategoryId) {
        add(c.id, c.name, 1, kFashionCategoryId);
        levelOf[c.id] = 1;
      } else {
        levelOf[c.id] = 0;  // its children go under today's top
      }
      continue;
    }
    auto parentLevel = levelOf.find(c.parentId);
    if (parentLevel == levelOf.end()) continue;
    const long long parent = parentLevel->second == 0 ? TodaysParentOf(c.parentId) : c.parentId;
    add(c.id, c.name, parentLevel->second + 1, parent);
    levelOf[c.id] = parentLevel->second + 1;
  }
  // Tops the seed has nothing for: two categories with two each.
  long long next = 20001;
  for (const auto& top : kTodaysTops) {
    // childCount only grows through add, and the tops are pushed directly, so this detects tops
    // that received no child from the seed. For the first such top, IDs run 20001 ("name 1"),
    // 20002 and 20003 ("name 1-1", "name 1-2"), then 20004 to 20006 for its second child.
    if (childCount.contains(top.id)) continue;
    for (int i = 1; i <= 2; ++i) {
      const long long second = next++;
      add(second, std::string(top.name) + " " + std::to_string(i), 1, top.id);
      for (int k = 1; k <= 2; ++k) {
        add(next++, std::string(top.name) + " " + std::to_string(i) + "-" + std::to_string(k), 2,
            second);
      }
    }
  }
  // The fourth and fifth tiers.
  add(1451, "ノースリーブ", 4, 173);
  add(1452, "半袖", 4, 173);
  add(10152, "サンリオ", 3, 1036);
  add(10153, "サンリオピューロランド", 4, 10152);
  return tree;
}

// byId holds pointers into tree, which is only read here. rootOf climbs parent links until it
// reaches a parent of 0 or a parent ID that is not in the tree. IDs are written as JSON strings.
std::string CategoryDataSetJson(const std::vector<DataSetCategory>& tree) {
  std::map<long long, const DataSetCategory*> byId;
  std::map<long long, bool> hasChild;
  for (const auto& c : tree) {
    byId[c.id] = &c;
    if (c.parentId != 0) hasChild[c.parentId] = true;
  }
  auto rootOf = [&byId](const DataSetCategory& c) {
    const DataSetCategory* at = &c;
    while (at->parentId != 0 && byId.contains(at->parentId)) at = byId[at->parentId];
    return at;
  };
  std::string out = R"({"itemCategories":[)";
  bool first = true;
  for (const auto& c : tree) {
    if (!first) out += ',';
    first = false;
    out += R"({"id":")" + std::to_string(c.id) + '"';
    AppendMember(out, "name", c.name);
    // Tops omit level entirely, and only entries with a parent get the four parent and root
    // members. A parent ID that is not in the tree is still written, with an empty
    // parentCategoryName.
    if (c.level != 0) AppendMember(out, "level", std::to_string(c.level));
    AppendMember(out, "displayOrder", std::to_string(c.displayOrder));
    if (c.parentId != 0) {
      const auto* parent = byId.contains(c.parentId) ? byId[c.parentId] : nullptr;
      const auto* root = rootOf(c);
      AppendMember(out, "parentCategoryId", std::to_string(c.parentId));
      AppendMember(out, "parentCategoryName", parent ? parent->name : "");
      AppendMember(out, "rootCategoryId", std::to_string(root->id));
      AppendMember(out, "rootCategoryName", root->name);
    }
    // hasChild and showItemBrands are mutually exclusive: only leaves carry showItemBrands.
    if (hasChild[c.id]) {
      out += R"(,"hasChild":true)";
    } else {
      out += R"(,"showItemBrands":true)";
    }
    if (c.parentId == 0) {
      out +=
          R"(,"imageUrls":{"CATEGORY_RICH_ICON":"https://static.mercdn.net/images/category/rich_icon/)" +
          std::to_string(c.id) + R"(.png"})";
    }
    AppendMember(out, "shortLabel", c.name);
    out += '}';
  }
  out += "]}\n";
  return out;
}

// The reserve of 160 bytes per brand is only an estimate of size. The lambda adds a comma unless
// the array was just opened. Each seed brand shows its subName as its name when it has one,
// otherwise its name; both readings are the seed name.
std::string BrandDataSetJson(const std::vector<SeedBrand>& seed) {
  std::string out;
  out.reserve(seed.size() * 160);
  out += R"({"itemBrands":[)";
  auto brand = [&out](const std::string& id, const std::string& name, const std::string& subname,
                      const std::string& initial, const std::string& pronunciation,
                      const std::string& furigana) {
    if (out.back() != '[') out += ',';
    out += R"({"id":")" + id + '"';
    AppendMember(out, "name", name);
    AppendMember(out, "subname", subname);
    AppendMember(out, "initial", initial);
    AppendMember(out, "jaPronunciation", pronunciation);
    AppendMember(out, "nameJaFurigana", furigana);
    out += '}';
  };
  for (const auto& b : seed) {
    brand(std::to_string(b.id), b.subName.empty() ? b.name : b.subName, b.subName, b.initial,
          b.name, b.name);
  }
  // Brands that came after the seed; one reading differs from the one shown.
  brand("57001", "Aurelia Nova", "Aurelia Nova", "オ", "オーレリアノヴァ", "オーレリア ノヴァ");
  brand("57002", "北斗工房", "HOKUTO KOBO", "ホ", "ホクトコウボウ", "ホクトコウボウ");
  brand("57003", "ZEPHYR & CO.", "ZEPHYR & CO.", "セ", "ゼファーアンドコー",
        "ゼファー アンド コー");
  out += "]}\n";
  return out;
}

// Pads the page with 520 numbered nav lines before the categories. The seed is then walked in
// order: a level-1 entry closes the previous top block and opens its own. A level-2 entry takes
// the level-3 entries that directly follow it as its children. Example: A(1), B(2), C(3), D(3),
// E(2) gives top A with item B (children C and D) and item E (no children).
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
      // Also skips any level other than 1 to 3.
      ++i;  // a third level without parent is not on the page
    }
  }
  if (topOpen) CloseTopBlock(page);
  // The extra block has an empty link line and an empty title. Its items have an apostrophe in a
  // name and a non-numeric code.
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

// A new group starts whenever the initial changes from the previous brand, so the initials ア, ア,
// イ, ア give three groups. Unlike the data set, IDs are written here as JSON numbers.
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

namespace {

// A data set: JSON for "Accept: application/json" alone, as the site answers.
void AddDataSetRoute(MarketSim& sim, const std::string& path,
                     const std::shared_ptr<const std::string>& body) {
  sim.AddRoute(
      "GET", path,
      [body](const SimRequest& request) {
        SimResponse response;
        // The header must equal "application/json" exactly. A missing header, a list of types or
        // added parameters all get the 406.
        if (request.Header("Accept").value_or("") != "application/json") {
          response.status = 406;
          response.contentType = "text/plain; charset=utf-8";
          response.body = "no accepted candidate variant";
          return response;
        }
        // The body is rendered once at registration and copied into every answer.
        response.body = *body;
        return response;
      },
      RouteKind::Api);
  RequireDpop(sim, path);
}

}  // namespace

// The seed files are read once here, so later changes to them are not served. The data set routes
// exist only with options.dataSets. The category page is a Plain route on one exact path. The
// brand list, like the data sets, is an Api route and is also passed to RequireDpop.
void AddReferenceRoutes(MarketSim& sim, const ReferenceRouteOptions& options) {
  const auto seedCategories = LoadSeedCategories(options.seedDir / kSeedCategoriesFile);
  const auto seedBrands = LoadSeedBrands(options.seedDir / kSeedBrandsFile);
  auto page =
      std::make_shared<const std::string>(CategoryPageHtml(seedCategories, options.awkward));
  auto list = std::make_shared<const std::string>(BrandListJson(seedBrands, options.awkward));
  if (options.dataSets) {
    AddDataSetRoute(sim, "/master/v2/datasets/item_categories",
                    std::make_shared<const std::string>(
                        CategoryDataSetJson(TodaysCategoryTree(seedCategories))));
    AddDataSetRoute(sim, "/master/v2/datasets/item_brands",
                    std::make_shared<const std::string>(BrandDataSetJson(seedBrands)));
  }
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
