// The category page scan on small pages: markers, line offsets, counters and
// the ends of the third-level runs.
#include <gtest/gtest.h>

#include "RowPrinters.h"

#include "refdata/CategoryRebuild.h"

namespace brisvane {
namespace {

// 500 lines of furniture, then the given lines.
std::vector<std::string> Page(std::vector<std::string> body, std::size_t furniture = 500) {
  // Filler comes first, so the body starts at index furniture. With the default 500 the page is
  // long enough to be scanned, while the first case below shows that a short page gives no rows.
  std::vector<std::string> lines(furniture, "<p>furniture</p>");
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// A top block's opening lines: marker, li, link.
std::vector<std::string> Top(const std::string& link = "<a href=\"/jp/category/1/\">") {
  // The marker line comes first, then the li, then the link line two below the marker, from which
  // the top counter is taken. Callers pass an empty or blank link to get a top that gives no
  // counter.
  return {"<ul class=\"grid accordion-child\">", "<li class=\"top\">", link, "<h3>top</h3></a>",
          "<ul class=\"second\">"};
}

// A second-level item with its children; it ends with "</ul>" when it has any.
std::vector<std::string> Second(const std::string& code, const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& children) {
  // The accordion-parent div sits right before the link line, and the name sits on the line just
  // after the link; the scan keys on both.
  std::vector<std::string> lines = {
      "<li class=\"accordion-item\">", "<div class=\"accordion-parent\">",
      "  <a href=\"/jp/category/" + code + "/\">", "  <span>" + name + "</span></a> ", "</div>"};
  // Without children no "</ul>" is added, so the item ends at the next "<li " line, as one case
  // below checks.
  if (children.empty()) return lines;
  lines.push_back("<ul class=\"children\">");
  for (const auto& [childCode, childName] : children) {
    // In each child the name line is two below its link, with "<div>" between them.
    lines.insert(lines.end(), {"<li>", "<a href=\"/jp/category/" + childCode + "/\">", "<div>",
                               " <span>" + childName + "</span> ", "</div></a>", "</li>"});
  }
  lines.push_back("</ul>");
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// In the line-499 case, 490 filler lines plus five from Top and five from a childless Second make
// 500 lines. The block therefore ends at index 499, and the page is still too short to scan.
TEST(CategoryScan, PagesByTable) {
  // Lines that close a top block before the next one begins.
  const std::vector<std::string> closeTop = {"</li>", "</ul>", "</li>", "</ul>"};
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    // Each row holds the top counter, its own counter under that top, the name, the numeric code
    // and its children numbered from 1. A code that is not a number becomes 0, and rows before any
    // top marker take top counter 0.
    std::vector<Category2Row> expected;
  } cases[] = {
      {"a page of 500 lines or fewer is not scanned",
       Join({Top(), Second("11", "トップス", {{"111", "T"}})}),
       {}},
      {"a block that ends exactly at line 499 is not scanned",
       Page(Join({Top(), Second("11", "トップス", {})}), 500 - 10),
       {}},
      {"counters: CT2 restarts per top, CT3 per second level",
       Page(Join({Top(), Second("11", "トップス", {{"111", "Tシャツ"}, {"112", "シャツ"}}),
                  Second("12", "ジャケット", {{"121", "コート"}}), closeTop,
                  Top("<a href=\"/jp/category/2/\">"),
                  Second("21", "メンズトップス", {{"211", "ポロ"}})})),
       {{1, 1, "トップス", 11, {{1, "Tシャツ", 111}, {2, "シャツ", 112}}},
        {1, 2, "ジャケット", 12, {{1, "コート", 121}}},
        {2, 1, "メンズトップス", 21, {{1, "ポロ", 211}}}}},
      {"a childless second level ends at the next item's \"<li \" line",
       Page(Join({Top(), Second("11", "小物", {}), Second("12", "靴", {{"121", "ブーツ"}})})),
       {{1, 1, "小物", 11, {}}, {1, 2, "靴", 12, {{1, "ブーツ", 121}}}}},
      {"a link followed directly by </ul>: empty name, no children, scan goes on after it",
       Page(Join({Top(),
                  {"<div class=\"accordion-parent\">", "<a href=\"/jp/category/11/\">", "</ul>"},
                  {"<div class=\"accordion-parent\">", "<a href=\"/jp/category/12/\">", "<b>次</b>",
                   "</ul>"}})),
       {{1, 1, "", 11, {}}, {1, 2, "次", 12, {}}}},
      {"a code that is not a number gives 0",
       Page(Join({Top(), Second("new", "新着", {{"x1", "子"}})})),
       {{1, 1, "新着", 0, {{1, "子", 0}}}}},
      {"names keep apostrophes, slashes and inner blanks; tags are stripped",
       Page(Join({Top(), Second("11", "Men's <i>wear</i>", {{"111", "Kid's/ベビー"}})})),
       {{1, 1, "Men's wear", 11, {{1, "Kid's/ベビー", 111}}}}},
      {"a top marker whose line + 2 is empty files the rows under the previous top",
       Page(Join({Top(), Second("11", "A", {}), closeTop, Top("   "),
                  Second("12", "B", {{"121", "b"}})})),
       {{1, 1, "A", 11, {}}, {1, 2, "B", 12, {{1, "b", 121}}}}},
      {"second-level rows before any top marker have top counter 0",
       Page(Second("11", "A", {})),
       {{0, 1, "A", 11, {}}}},
      {"a marker line must begin with <ul after trimming",
       Page(Join({{"<div class=\"accordion-child\">", "", "<a href=\"/jp/category/1/\">"},
                  Second("11", "A", {})})),
       {{0, 1, "A", 11, {}}}},
      {"a link line of a single piece is skipped at both levels",
       Page(Join({Top(),
                  {"<div class=\"accordion-parent\">", "<a name=\"x\">", "<b>一つ</b>", "</ul>"},
                  {"<div class=\"accordion-parent\">", "<a href=\"/jp/category/12/\">", "<b>B</b>",
                   "<a id=\"only\">", "-", "<b>no</b>", "<a href=\"/jp/category/121/\">", "-",
                   "<b>b</b>", "</ul>"}})),
       {{1, 1, "B", 12, {{1, "b", 121}}}}},
      {"a second-level link without the parent marker above it is no category",
       Page(Join({Top(), {"<div class=\"other\">", "<a href=\"/jp/category/11/\">", "A"}})),
       {}},
  };
  // Only rows are compared here; topBlocks is checked further down.
  for (const auto& c : cases) {
    EXPECT_EQ(ScanCategoryPage(c.lines).rows, c.expected) << c.label;
  }
}

// Each case ends the page where the scan would look ahead: the top link two below a marker, or a
// third-level name two below its link. In the run that reaches the end, the name "a" is exactly
// the last line and is read. In the last case the name would fall past the end, so that link gives
// no child.
TEST(CategoryScan, NeverReadsPastTheLastLine) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::vector<Category2Row> expected;
  } cases[] = {
      {"top marker as the last line", Page({"<ul class=\"x accordion-child\">"}), {}},
      {"top marker as the second-to-last line",
       Page({"<ul class=\"x accordion-child\">", "<li>"}),
       {}},
      {"second-level link as the last line",
       Page({"<div class=\"accordion-parent\">", "<a href=\"/jp/category/11/\">"}),
       {}},
      {"third-level run that reaches the end",
       Page({"<div class=\"accordion-parent\">", "<a href=\"/jp/category/11/\">", "A", "<li>",
             "<a href=\"/jp/category/111/\">", "", "a"}),
       {{0, 1, "A", 11, {{1, "a", 111}}}}},
      {"third-level link whose name line would be past the end",
       Page({"<div class=\"accordion-parent\">", "<a href=\"/jp/category/11/\">", "A",
             "<a href=\"/jp/category/111/\">", "-"}),
       {{0, 1, "A", 11, {}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScanCategoryPage(c.lines).rows, c.expected) << c.label;
  }
}

// topBlocks counts only top markers whose link line gave a counter, not every marker found.
TEST(CategoryScan, CountsTheTopBlocksThatGaveACounter) {
  const std::vector<std::string> closeTop = {"</li>", "</ul>", "</li>", "</ul>"};
  // The second block's link line is empty: its rows belong to the first.
  auto lines = Page(Join({Top(), Second("11", "A", {}), closeTop, Top(""), Second("12", "B", {}),
                          closeTop, Top("<a href=\"/jp/category/2/\">"), Second("21", "C", {})}));
  // Three markers appear in the page, but only two are counted.
  EXPECT_EQ(ScanCategoryPage(lines).topBlocks, 2);
  // Filler alone holds no marker, so the count is 0.
  EXPECT_EQ(ScanCategoryPage(Page({})).topBlocks, 0);
}

// EndsItsDocument looks at the last line that is not blank. It passes when that line, trimmed,
// ends with the closing html tag in upper or lower case, even with "</body>" before it on the same
// line. A partial tag or an empty list of lines fails.
TEST(CategoryScan, DocumentEndsWithItsClosingTag) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    bool ends;
  } cases[] = {
      {"closing tag last", {"<html>", "<body>", "</body>", "</html>"}, true},
      {"blank lines and blanks after it", {"<html>", "  </HTML>  ", "", " "}, true},
      {"on the line of the body's end", {"<html>", "</body></html>"}, true},
      {"cut inside the page", {"<html>", "<body>", "<ul class=\"x accordion-child\">"}, false},
      {"cut inside the closing tag", {"<html>", "</body>", "</ht"}, false},
      {"an empty page", {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsItsDocument(c.lines), c.ends) << c.label;
  }
}

}  // namespace
}  // namespace brisvane
