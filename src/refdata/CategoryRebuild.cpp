#include "refdata/CategoryRebuild.h"

#include <string_view>

#include "engine/ServiceEndpoints.h"
#include "engine/Unicommon.h"

namespace brisvane {
namespace {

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
  return ParseInteger(pieces[pieces.size() - 2]).value_or(0);
}

bool EndsThirdLevelRun(std::string_view trimmed) {
  return trimmed == "</ul>" || (trimmed.size() >= 4 && trimmed.substr(1, 3) == "li ");
}

}  // namespace

std::vector<Category2Row> ScanCategoryPage(const std::vector<std::string>& lines) {
  std::vector<Category2Row> rows;
  const std::size_t n = lines.size();
  int top = 0;
  int second = 0;
  std::size_t i = kCategoryScanFirstLine;
  while (i < n) {
    std::string_view s = Trim(lines[i]);
    if (StartsWith(s, "<ul")) {
      if (lines[i].find(kTopMarker) != std::string::npos && i + 2 < n) {
        std::vector<std::string> pieces;
        SplitByText(Trim(lines[i + 2]), "/", pieces);
        if (!pieces.empty()) {
          ++top;
          second = 0;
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
  return rows;
}

RebuildResult RebuildCategoryTables(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult result;
  context.scratch.Clear();
  result.fetch = context.fetch.GetToFile(endpoints::CategoryPageUrl(context.service),
                                         context.scratch.Path(), AnswerKind::CategoryPage);
  if (!IsWholeAnswer(result.fetch)) {
    result.outcome = RebuildOutcome::NoAnswer;
    result.message = "カテゴリページを取得できませんでした。\n登録済みのカテゴリはそのままです。";
    return result;
  }
  auto rows = ScanCategoryPage(context.scratch.Lines());
  if (rows.empty()) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = "カテゴリページにカテゴリがありませんでした。\n登録済みのカテゴリはそのままです。";
    return result;
  }
  db.ReplaceCategoryTables(rows, [&](const Category2Row& row) {
    ++result.rows;
    result.childRows += static_cast<int>(row.children.size());
    if (context.progress) context.progress(std::to_string(row.ct1Id) + "件");
  });
  result.outcome = RebuildOutcome::Replaced;
  result.message = kRebuildDone;
  return result;
}

}  // namespace brisvane
