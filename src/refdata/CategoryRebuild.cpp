/*
 * Rebuilds the category tables, first from the site's JSON category data set and, only when the
 * site refuses it, from the category HTML page. The page path downloads to a scratch file and
 * checks that the page ends its document. It then scans marker lines for top blocks, second-level
 * links and their third-level runs, and maps each block to a T01 row by code. Both paths refuse a
 * shrinking replacement unless the context's confirm callback agrees. On any refusal the old rows
 * stay and a message for the user is returned.
 */
#include "refdata/CategoryRebuild.h"

#include <map>
#include <set>
#include <string_view>

#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
#include "refdata/CategoryDataSet.h"
#include "refdata/DataSetAccess.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

constexpr const char* kNoAnswer =
    "カテゴリページを取得できませんでした。\n登録済みのカテゴリはそのままです。";
constexpr const char* kNoCategories =
    "カテゴリページにカテゴリがありませんでした。\n登録済みのカテゴリはそのままです。";
constexpr const char* kKeptRows = "\n登録済みのカテゴリはそのままです。";
constexpr const char* kShrinking =
    "取得したカテゴリが登録済みのカテゴリより大幅に少ないため、置き換えませんでした。\n"
    "登録済みのカテゴリはそのままです。";

constexpr const char* kNoDataSet =
    "カテゴリデータセットを取得できませんでした。\n登録済みのカテゴリはそのままです。";
constexpr const char* kDataSetLayout =
    "カテゴリデータセットの形式が想定と異なります。\n登録済みのカテゴリはそのままです。";
constexpr const char* kDataSetEmpty =
    "カテゴリデータセットにカテゴリがありませんでした。\n登録済みのカテゴリはそのままです。";
constexpr const char* kFromDataSet = "カテゴリデータセット";
constexpr const char* kFromPage = "カテゴリページ";

constexpr std::string_view kTopMarker = "accordion-child\">";
constexpr std::string_view kParentMarker = "accordion-parent\">";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The code of a link line: the second-to-last piece between "/" separators.
// A line of a single piece has none, and the link is skipped.
std::optional<long long> LinkCode(std::string_view line) {
  std::vector<std::string> pieces;
  SplitByText(Trim(line), "/", pieces);
  if (pieces.size() < 2) return std::nullopt;
  // A second-to-last piece that is not a number gives 0 rather than nothing. Only a line with
  // fewer than two pieces gives nothing.
  return ParseInteger(pieces[pieces.size() - 2]).value_or(0);
}

bool EndsThirdLevelRun(std::string_view trimmed) {
  // A third-level run ends at "</ul>" or at a line opening a list item such as "<li class=...>",
  // whose characters 1 to 3 are "li ".
  return trimmed == "</ul>" || (trimmed.size() >= 4 && trimmed.substr(1, 3) == "li ");
}

// The page's lines when a complete answer arrived; the download's ending is
// kept in `fetch` either way.
std::optional<std::vector<std::string>> DownloadCategoryPage(const RebuildContext& context,
                                                             FetchResult& fetch) {
  // The scratch file is cleared first so that a previous download is never read as this page's
  // lines.
  context.scratch.Clear();
  fetch = context.fetch.GetToFile(endpoints::CategoryPageUrl(context.service),
                                  context.scratch.Path(), AnswerKind::CategoryPage);
  if (!IsWholeAnswer(fetch)) return std::nullopt;
  return context.scratch.Lines();
}

std::string CodeText(const std::optional<long long>& code) {
  return code ? std::to_string(*code) : std::string("なし");
}

// Gives each row the CT1_ID of the top category its block's link names.
// The refusal, naming the code, when a block names a code the table does not
// know or one named before, or a top category of the table has no block.
std::optional<std::string> FileUnderTopCategories(ReferenceDatabase& db, CategoryScan& scan) {
  // Row 0 of T01_Category1 is the search over all categories, not on the page.
  std::map<long long, int> idOfCode;
  const int topRows = db.RowCount(ReferenceTable::TopCategories);
  // The loop starts at 1 to skip row 0. A row whose code is not a number stays out of the map and
  // so needs no block.
  for (int id = 1; id < topRows; ++id) {
    if (auto code = ParseInteger(Trim(db.ReadTopCategoryCode(id).value_or(""))))
      idOfCode.emplace(*code, id);
  }
  std::vector<int> idOfBlock;
  std::set<int> filed;
  // Each block must name a known code not filed before. For example, blocks naming 20 then 10,
  // with table row 1 coded 10 and row 2 coded 20, give idOfBlock [2, 1].
  for (const auto& code : scan.topCodes) {
    const auto known = code ? idOfCode.find(*code) : idOfCode.end();
    if (known == idOfCode.end()) {
      return "カテゴリページの大分類（コード " + CodeText(code) +
             "）は登録済みの大分類にありません。";
    }
    if (!filed.insert(known->second).second) {
      return "カテゴリページに大分類（コード " + CodeText(code) + "）が二度あります。";
    }
    idOfBlock.push_back(known->second);
  }
  for (const auto& [code, id] : idOfCode) {
    if (!filed.contains(id))
      return "カテゴリページに大分類（コード " + std::to_string(code) + "）がありません。";
  }
  // ct1Id was a 1-based block number and becomes the table row ID, so in the example a row of the
  // first block gets 2. Rows before any block keep 0.
  for (auto& row : scan.rows) {
    if (row.ct1Id > 0) row.ct1Id = idOfBlock[static_cast<std::size_t>(row.ct1Id - 1)];
  }
  return std::nullopt;
}

}  // namespace

bool EndsItsDocument(const std::vector<std::string>& lines) {
  constexpr std::string_view kEnd = "</html>";
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string_view text = Trim(*line);
    if (text.empty()) continue;
    // The search starts seven characters from the end, so the marker must end the line. An empty
    // or all-blank page gives false.
    return text.size() >= kEnd.size() &&
           FindNoCase(text, kEnd, text.size() - kEnd.size()) != std::string_view::npos;
  }
  return false;
}

CategoryScan ScanCategoryPage(const std::vector<std::string>& lines) {
  CategoryScan scan;
  std::vector<Category2Row>& rows = scan.rows;
  const std::size_t n = lines.size();
  int top = 0;
  int second = 0;
  std::size_t i = kCategoryScanFirstLine;
  while (i < n) {
    std::string_view s = Trim(lines[i]);
    if (StartsWith(s, "<ul")) {
      // A top block is recognised by the marker on its "<ul" line, with its link two lines further
      // down. Each new block resets the second-level count, so CT2 restarts at 1.
      if (lines[i].find(kTopMarker) != std::string::npos && i + 2 < n) {
        std::vector<std::string> pieces;
        SplitByText(Trim(lines[i + 2]), "/", pieces);
        if (!pieces.empty()) {
          ++top;
          second = 0;
          scan.topCodes.push_back(LinkCode(lines[i + 2]));
        }
      }
      ++i;
      continue;
    }
    // A second-level link needs its name on the next line; a page cut off
    // right after the link has none.
    if (!StartsWith(s, "<a ") || i == 0 || i + 1 >= n ||
        lines[i - 1].find(kParentMarker) == std::string::npos) {
      ++i;
      continue;
    }
    auto code = LinkCode(s);
    if (!code) {
      ++i;
      continue;
    }
    Category2Row row;
    row.ct1Id = top;
    row.ct2Id = ++second;
    row.code = *code;
    row.name = TrimCopy(StripTags(Trim(lines[i + 1])));

    // The run starts at the name line. Each "<a " line in it with two lines after it is a
    // third-level link, named by the line two further down. A link without a code adds no row and
    // takes no CT3 number. A run reaching the last line moves i past n, ending the scan.
    std::size_t k = 1;
    for (; i + k < n; ++k) {
      std::string_view l = Trim(lines[i + k]);
      if (EndsThirdLevelRun(l)) break;
      if (!StartsWith(l, "<a ") || i + k + 2 >= n) continue;
      auto childCode = LinkCode(l);
      if (!childCode) continue;
      Category3Row child;
      child.ct3Id = static_cast<int>(row.children.size()) + 1;
      child.code = *childCode;
      child.name = StripTags(Trim(lines[i + k + 2]));
      row.children.push_back(std::move(child));
    }
    rows.push_back(std::move(row));
    // The line that ended the run is not examined again.
    i += k + 1;
  }
  scan.topBlocks = top;
  return scan;
}

namespace {

// The page's second- and third-level rows under the tops the list holds.
RebuildResult RebuildFromCategoryPage(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult result;
  const auto lines = DownloadCategoryPage(context, result.fetch);
  // A download cut short, or one whose last line does not close the document, counts as no answer.
  if (!lines || !EndsItsDocument(*lines)) {
    result.outcome = RebuildOutcome::NoAnswer;
    result.message = kNoAnswer;
    return result;
  }
  CategoryScan scan = ScanCategoryPage(*lines);
  if (scan.rows.empty()) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = kNoCategories;
    return result;
  }
  if (auto mismatch = FileUnderTopCategories(db, scan)) {
    result.outcome = RebuildOutcome::Mismatch;
    result.message = *mismatch + kKeptRows;
    return result;
  }
  int found = 0;
  for (const auto& row : scan.rows) found += 1 + static_cast<int>(row.children.size());
  result.shrink = {
      found, db.RowCount(ReferenceTable::Categories2) + db.RowCount(ReferenceTable::Categories3)};
  // Without a confirm callback a shrinking result is refused. The callback is asked only when
  // IsShrinking holds for the found rows against the current T02 plus T03 row count.
  if (IsShrinking(result.shrink) &&
      !(context.confirmShrink && context.confirmShrink(result.shrink))) {
    result.outcome = RebuildOutcome::Shrinking;
    result.message = kShrinking;
    return result;
  }
  // The callback runs for each second-level row written; it counts rows and children and reports
  // progress when a progress callback is set.
  db.ReplaceCategoryTables(scan.rows,
                           [&](const Category2Row& row) {
                             ++result.rows;
                             result.childRows += static_cast<int>(row.children.size());
                             if (context.progress)
                               context.progress(std::to_string(row.ct1Id) + "件");
                           },
                           {kFromPage, FilledNow()});
  result.outcome = RebuildOutcome::Replaced;
  result.message = kRebuildDone;
  return result;
}

// The data set's tree into all three tables.
RebuildResult RebuildFromDataSet(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult result;
  const auto answer =
      DownloadDataSet(context, endpoints::CategoryDataSetUrl(context.service), result.fetch);
  // A failed download leaves the default read, whose status Incomplete leads to NoAnswer, just
  // like text that does not parse.
  const CategoryDataSetRead read = answer ? ReadCategoryDataSet(*answer) : CategoryDataSetRead{};
  if (read.status == DataSetStatus::Incomplete) {
    result.outcome = RebuildOutcome::NoAnswer;
    result.message = kNoDataSet;
    return result;
  }
  if (read.status == DataSetStatus::OtherLayout) {
    result.outcome = RebuildOutcome::Mismatch;
    result.message = kDataSetLayout;
    return result;
  }
  const DataSetTree tree = TreeFromDataSet(read.categories);
  if (tree.second.empty()) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = kDataSetEmpty;
    return result;
  }
  result.shrink = {tree.categories, db.RowCount(ReferenceTable::Categories2) +
                                        db.RowCount(ReferenceTable::Categories3)};
  if (IsShrinking(result.shrink) &&
      !(context.confirmShrink && context.confirmShrink(result.shrink))) {
    result.outcome = RebuildOutcome::Shrinking;
    result.message = kShrinking;
    return result;
  }
  // Top rows are counted without row 0, the no-category row.
  result.topRows = static_cast<int>(tree.top.size()) - 1;
  db.ReplaceCategoryTree(tree.top, tree.second, {kFromDataSet, FilledNow()},
                         [&](const Category2Row& row) {
                           ++result.rows;
                           result.childRows += static_cast<int>(row.children.size());
                           if (context.progress) context.progress(std::to_string(row.ct1Id) + "件");
                         });
  result.outcome = RebuildOutcome::Replaced;
  result.message = std::string(kRebuildDone) + "\n取得元: " + kFromDataSet;
  return result;
}

}  // namespace

RebuildResult RebuildCategoryTables(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult fromDataSet = RebuildFromDataSet(db, context);
  // Only NoAnswer with a 4xx refusal other than 429 falls back to the page. A data set that was
  // read but mismatched, empty or shrinking is returned as is.
  if (fromDataSet.outcome != RebuildOutcome::NoAnswer || !DataSetRefused(fromDataSet.fetch)) {
    return fromDataSet;
  }
  // A site without the data set (or one refusing it) may still have the page.
  RebuildResult result = RebuildFromCategoryPage(db, context);
  result.usedPage = true;
  if (result.outcome == RebuildOutcome::Replaced) {
    // The status shown is the data set's refusal, kept from the first attempt.
    result.message += std::string("\n取得元: ") + kFromPage + "（カテゴリデータセットは HTTP " +
                      std::to_string(fromDataSet.fetch.status) + " で取得できませんでした）";
  }
  return result;
}

}  // namespace brisvane
