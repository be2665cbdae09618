/*
 * Turns the text of --top and --node into a list position or a refusal message. Text that reads as
 * a position is checked against the list's length. Any other text is matched as a trimmed name:
 * against a tree node's own caption, or against its full label when the text names a parent. A
 * refusal lists the candidates through Joined.
 */
#include "cli/CategoryNames.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/ValueChecks.h"
#include "run/CategoryRows.h"
#include "text/TextRoutines.h"

namespace brisvane::cli {
namespace {

// Tree nodes beyond this many are summed up, not listed (the top-category
// list is short and shown whole).
constexpr std::size_t kNodesShown = 8;

// Text that CheckPosition accepts counts as a position, and anything else is taken for a name.
bool IsPositionText(std::string_view text) { return !CheckPosition(text).has_value(); }

std::string Joined(const std::vector<std::string>& names, std::size_t shown = kNodesShown) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
    if (i > 0) text += "、";
    text += "「" + names[i] + "」";
  }
  // With 10 names and shown at 8, eight quoted names are followed by a count of the 2 left out.
  if (names.size() > shown) text += " ほか" + std::to_string(names.size() - shown) + "件";
  return text;
}

// "靴>スニーカー", "靴 ＞ スニーカー" and "靴 > スニーカー" alike.
std::string NormalisedLabel(std::string text) {
  const std::string_view wide = "＞";
  // Each search resumes at the replaced spot, so every wide sign is turned into ">".
  for (std::size_t at = text.find(wide); at != std::string::npos; at = text.find(wide, at)) {
    text.replace(at, wide.size(), ">");
  }
  const std::size_t bar = text.find('>');
  if (bar == std::string::npos) return TrimCopy(text);
  // The recursion normalises every level: "a>b ＞c" becomes "a > b > c".
  return TrimCopy(text.substr(0, bar)) + " > " + NormalisedLabel(text.substr(bar + 1));
}

// A position in a list of `count` entries, or a refusal naming the list; nothing
// when the text is no position (a name, then).
std::optional<CategoryChoice> PositionChoice(const std::string& text, std::size_t count,
                                             const std::string& listName) {
  const std::string trimmed = TrimCopy(text);
  if (!IsPositionText(trimmed)) return std::nullopt;
  // CheckPosition has already accepted the text, so stoi reads it as a number.
  const int position = std::stoi(trimmed);
  if (auto refusal = CheckListPosition(position, count, listName)) return *refusal;
  return position;
}

}  // namespace

CategoryChoice TopCategoryChoice(const std::string& text, const std::vector<std::string>& names) {
  if (auto choice = PositionChoice(text, names.size(), "大分類の一覧")) return *choice;
  const std::string wanted = TrimCopy(text);
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first trimmed match wins, and its index is the position, so position 0 is the
    // all-categories entry.
    if (TrimCopy(names[i]) == wanted) return static_cast<int>(i);
    shown.push_back(TrimCopy(names[i]));
  }
  // Unlike the tree refusals, this lists every name, with no cap.
  return "「" + wanted +
         "」という大分類はありません。次のどれかを指定してください: " + Joined(shown, shown.size());
}

CategoryChoice TreeNodeChoice(const std::string& text, const std::vector<TreeNodeInfo>& tree,
                              const std::string& topName, int topPosition) {
  if (auto choice = PositionChoice(text, tree.size(), "「" + topName + "」のカテゴリツリー"))
    return *choice;
  const std::string wanted = NormalisedLabel(text);
  // A label with a parent is compared with the full label, and a bare name with the node's own
  // caption only.
  const bool withParent = wanted.find(" > ") != std::string::npos;
  std::vector<int> found;
  std::vector<std::string> similar;  // labels holding the text, for a name that fits none
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const std::string label = TreeNodeLabel(tree, i);
    const std::string own = TrimCopy(tree[i].caption);
    if ((withParent ? label : own) == wanted) found.push_back(static_cast<int>(i));
    if (!wanted.empty() && label.find(wanted) != std::string::npos) similar.push_back(label);
  }
  // Exactly one match is the answer. Several matches ask for the parent form, and none falls back
  // to labels containing the text, or else to a pointer to the categories listing.
  if (found.size() == 1) return found.front();
  if (found.size() > 1) {
    std::vector<std::string> labels;
    labels.reserve(found.size());
    for (int i : found) labels.push_back(TreeNodeLabel(tree, static_cast<std::size_t>(i)));
    return "「" + wanted + "」は「" + topName + "」に" + std::to_string(found.size()) +
           "件あります。「親 > 子」の形で一つを指定してください: " + Joined(labels);
  }
  std::string refusal = "「" + wanted + "」というカテゴリは「" + topName + "」にありません。";
  if (!similar.empty()) return refusal + "候補: " + Joined(similar);
  return refusal + "brisvane-cli categories --top " + std::to_string(topPosition) +
         " で一覧を表示できます。";
}

}  // namespace brisvane::cli
