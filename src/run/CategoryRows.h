#pragma once
// The category tree as the window shows it and the worker reads it: built
// from the rows of the tree query, addressed by 0-based position in display
// order (a second-level node, then its third-level children, then the next).
#include <cstddef>
#include <string>
#include <vector>

#include "run/SearchConditions.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// Consecutive rows with the same second-level name form one top node; a row
// with a third-level name adds a child under the last top node.
std::vector<TreeNodeInfo> BuildCategoryTree(const std::vector<CategoryTreeRow>& rows);

// The node's name as a run's status line shows it: "靴 > スニーカー" for a
// third-level node (its parent's name first), its own name otherwise; names
// trimmed. position must be in the tree.
std::string TreeNodeLabel(const std::vector<TreeNodeInfo>& tree, std::size_t position);

// Positions of the nodes that count for a run, given the checked positions:
// a checked node without children stands for itself, a checked node with
// children for its children. In tree order, without repeats; positions
// outside the tree are ignored.
std::vector<int> CheckedLeafPositions(const std::vector<TreeNodeInfo>& tree,
                                      const std::vector<int>& checked);

}  // namespace brisvane
