/*
 * Turns the rows of the category tree query into a flat vector of nodes in display order, where
 * each child's parent is an index that comes before it. It also builds a node's status-line name
 * and turns checked positions into the leaf positions a run searches.
 */
#include "run/CategoryRows.h"

#include "text/TextRoutines.h"

namespace brisvane {

std::vector<TreeNodeInfo> BuildCategoryTree(const std::vector<CategoryTreeRow>& rows) {
  std::vector<TreeNodeInfo> tree;
  std::string lastTopName;
  int lastTop = -1;
  for (const auto& row : rows) {
    // The lastTop check makes the first row open a top node even when its name is empty and so
    // equals the starting lastTopName. For example, the rows (靴, スニーカー) and (靴, ブーツ) give 0 靴, 1
    // スニーカー with parent 0, and 2 ブーツ with parent 0.
    if (row.ct2Name != lastTopName || lastTop < 0) {
      // Captions carry a leading space; TreeNodeLabel trims it off again.
      tree.push_back({0, -1, " " + row.ct2Name, row.ct2Code});
      lastTop = static_cast<int>(tree.size()) - 1;
      lastTopName = row.ct2Name;
    }
    if (!row.ct3Name.empty()) tree.push_back({1, lastTop, " " + row.ct3Name, row.ct3Code});
  }
  return tree;
}

std::string TreeNodeLabel(const std::vector<TreeNodeInfo>& tree, std::size_t position) {
  const TreeNodeInfo& node = tree[position];
  if (node.level == 1 && node.parent >= 0 && static_cast<std::size_t>(node.parent) < tree.size()) {
    return TrimCopy(tree[static_cast<std::size_t>(node.parent)].caption) + " > " +
           TrimCopy(node.caption);
  }
  return TrimCopy(node.caption);
}

std::vector<int> CheckedLeafPositions(const std::vector<TreeNodeInfo>& tree,
                                      const std::vector<int>& checked) {
  std::vector<bool> marked(tree.size(), false);
  for (int p : checked) {
    if (p < 0 || static_cast<std::size_t>(p) >= tree.size()) continue;
    marked[static_cast<std::size_t>(p)] = true;
  }
  // A marked parent marks its children, as the window's check propagation does.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    int parent = tree[i].parent;
    if (parent >= 0 && marked[static_cast<std::size_t>(parent)]) marked[i] = true;
  }
  std::vector<bool> hasChildren(tree.size(), false);
  for (const auto& node : tree) {
    if (node.parent >= 0) hasChildren[static_cast<std::size_t>(node.parent)] = true;
  }
  std::vector<int> leaves;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (marked[i] && !hasChildren[i]) leaves.push_back(static_cast<int>(i));
  }
  return leaves;
}

}  // namespace brisvane
