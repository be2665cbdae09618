#pragma once
// The category selector's rules: the top-category list, the check-box tree of
// its second- and third-level categories, the select-all box and the expand
// and collapse buttons. Nodes are addressed by their position in the tree's
// flat order (a top node, its children, the next top node, ...); the settings
// file and the run's category list rely on that order.
#include <optional>
#include <string>
#include <vector>

#include "run/SearchConditions.h"
#include "ui/ControlTable.h"

namespace brisvane {

class ReferenceDatabase;
class WindowView;

// What a node's box shows: a clear node with some checked node below it is
// partly checked.
enum class NodeMark { Clear, Partly, Checked };

class CategoryRules {
 public:
  explicit CategoryRules(WindowView& view) : m_view(view) {}

  // The database the lists are read from; null while there is none.
  void SetDatabase(ReferenceDatabase* database) { m_database = database; }

  // Refills the top-category list; selects position 0 when it has entries.
  void LoadTopCategories();
  // Rebuilds the tree for the list's current position (empty for position 0).
  void FillCategoryTree();

  int NodeCount() const { return static_cast<int>(m_tree.size()); }
  bool IsNodeChecked(int position) const;
  void SetNodeChecked(int position, bool checked);  // one node's mark, nothing else
  int ParentOf(int position) const;                 // -1 for a top node or outside
  std::vector<int> ChildrenOf(int position) const;
  NodeMark MarkOf(int position) const;  // Clear outside the tree
  // Sets the node, applies the parent rule and sets its children.
  void PropagateCheck(int position, bool checked);
  // Brings every node's partly checked look in line with the marks.
  void ShowPartlyChecked();
  // Brings the select-all box in line with the marks, without its handler.
  void SyncSelectAllBox();

  // Handlers.
  void cmbCtgrClick();
  void chkItemClick();
  void spbButtonClick(ControlId button);
  void NodeToggled(int position);

  // The tree as a run sees it (codes, levels, captions), in position order.
  const std::vector<TreeNodeInfo>& Snapshot() const { return m_tree; }
  // Positions of the checked nodes without children, in tree order.
  std::vector<int> CheckedLeafPositions() const;

  // The choice by category code, which a rebuild of the tables keeps while
  // positions change: the chosen top category's code (empty for position 0)
  // and the codes of the checked nodes, in tree order.
  std::string TopCategoryCode() const;
  std::vector<std::string> CheckedCodes() const;
  // The position of the top category with that code; nothing when no entry
  // of the list has it.
  std::optional<int> TopCategoryPosition(const std::string& code) const;
  // One mark per node, "1" for a node whose code is listed, as the settings
  // file's position list has them.
  std::string MarksOfCodes(const std::vector<std::string>& codes) const;
  // After the tables changed: refills the list, picks the top category of
  // that code (position 0 when it is gone), fills its tree and checks the
  // nodes whose codes are listed (the select-all box follows).
  void RestoreChoice(const std::string& topCode, const std::vector<std::string>& checkedCodes);

 private:
  WindowView& m_view;
  ReferenceDatabase* m_database = nullptr;
  std::vector<TreeNodeInfo> m_tree;  // codes and captions, flat order
  int m_filledPosition = -1;         // the list position the tree was filled for
};

}  // namespace brisvane
