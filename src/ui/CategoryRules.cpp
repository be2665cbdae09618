/*
 * Drives the category picker: a top-category list, a check-box tree of its subcategories, a
 * select-all box and expand/collapse buttons. All of these are reached through m_view, with names
 * and rows read from m_database. m_tree mirrors the tree on screen, one TreeNodeInfo per position
 * holding its parent position and code, while the check marks live only in the view. A toggle runs
 * NodeToggled, PropagateCheck, ShowPartlyChecked and then SyncSelectAllBox. RestoreChoice rebuilds
 * the list and the tree and applies saved codes again.
 */
#include "ui/CategoryRules.h"

#include <algorithm>

#include "run/CategoryRows.h"
#include "refdata/ReferenceDatabase.h"
#include "ui/WindowView.h"

namespace brisvane {

using enum ControlId;

void CategoryRules::LoadTopCategories() {
  std::vector<std::string> names;
  if (m_database) names = m_database->TopCategoryNames();
  m_view.SetListItems(cmbCtgr, names);
  if (!names.empty()) m_view.SetListIndex(cmbCtgr, 0);
}

void CategoryRules::FillCategoryTree() {
  m_tree.clear();
  m_view.SetTreeNodes(m_tree);
  const int position = m_view.ListIndex(cmbCtgr);
  // The position is recorded even when it is 0 or -1, so that cmbCtgrClick can skip refilling when
  // the same entry is picked again.
  m_filledPosition = position;
  // List position 0 carries no category. It leaves the tree empty and the select-all and
  // expand/collapse controls disabled.
  const bool hasCategory = position > 0;
  m_view.SetEnabled(chkItem, hasCategory);
  m_view.SetEnabled(spbCollapse, hasCategory);
  m_view.SetEnabled(spbExpand, hasCategory);
  if (!hasCategory || !m_database) return;
  m_tree = BuildCategoryTree(m_database->CategoryTreeRows(position));
  m_view.SetTreeNodes(m_tree);
}

bool CategoryRules::IsNodeChecked(int position) const {
  return position >= 0 && position < NodeCount() && m_view.NodeChecked(position);
}

void CategoryRules::SetNodeChecked(int position, bool checked) {
  if (position >= 0 && position < NodeCount()) m_view.SetNodeChecked(position, checked);
}

int CategoryRules::ParentOf(int position) const {
  if (position < 0 || position >= NodeCount()) return -1;
  return m_tree[static_cast<std::size_t>(position)].parent;
}

std::vector<int> CategoryRules::ChildrenOf(int position) const {
  std::vector<int> children;
  if (position < 0) return children;
  // Only nodes after position are searched, so a child must come later in m_tree than its parent.
  for (int i = position + 1; i < NodeCount(); ++i) {
    if (m_tree[static_cast<std::size_t>(i)].parent == position) children.push_back(i);
  }
  return children;
}

void CategoryRules::PropagateCheck(int position, bool checked) {
  if (position < 0 || position >= NodeCount()) return;
  SetNodeChecked(position, checked);
  if (const int parent = ParentOf(position); parent >= 0) {
    // Only the direct parent and the direct children change here. A grandparent or grandchild
    // keeps its check, and ShowPartlyChecked changes only how partly checked nodes look.
    if (!checked) {
      SetNodeChecked(parent, false);
    } else {
      const std::vector<int> siblings = ChildrenOf(parent);
      if (std::all_of(siblings.begin(), siblings.end(),
                      [this](int sibling) { return IsNodeChecked(sibling); })) {
        SetNodeChecked(parent, true);
      }
    }
  }
  for (int child : ChildrenOf(position)) SetNodeChecked(child, checked);
  ShowPartlyChecked();
}

NodeMark CategoryRules::MarkOf(int position) const {
  if (IsNodeChecked(position)) return NodeMark::Checked;
  for (int child : ChildrenOf(position)) {
    // Through the recursion, a checked descendant at any depth marks this node Partly.
    if (MarkOf(child) != NodeMark::Clear) return NodeMark::Partly;
  }
  return NodeMark::Clear;
}

void CategoryRules::ShowPartlyChecked() {
  for (int i = 0; i < NodeCount(); ++i) {
    m_view.SetNodePartlyChecked(i, MarkOf(i) == NodeMark::Partly);
  }
}

void CategoryRules::SyncSelectAllBox() {
  // Every node counts: a tree of top nodes only (or a top node without
  // children) must not read as "all selected" while some are clear.
  bool anyClear = false;
  for (int i = 0; i < NodeCount() && !anyClear; ++i) anyClear = !IsNodeChecked(i);
  const bool all = m_view.Checked(chkItem);
  if (all && anyClear) {
    m_view.SetChecked(chkItem, false);
  } else if (!all && !anyClear && NodeCount() > 0) {
    m_view.SetChecked(chkItem, true);
  }
}

void CategoryRules::NodeToggled(int position) {
  if (position < 0 || position >= NodeCount()) return;
  PropagateCheck(position, IsNodeChecked(position));
  SyncSelectAllBox();
}

void CategoryRules::cmbCtgrClick() {
  // Picking the top category already shown keeps the tree and its marks.
  if (m_view.ListIndex(cmbCtgr) == m_filledPosition) return;
  FillCategoryTree();
  // The new nodes are all clear, so the box's handler would change nothing.
  m_view.SetChecked(chkItem, false);
  if (NodeCount() > 0) {
    m_view.SetCurrentNode(0, false);
    m_view.SetFocus(TreeView);
  }
}

void CategoryRules::chkItemClick() {
  const bool checked = m_view.Checked(chkItem);
  for (int i = 0; i < NodeCount(); ++i) m_view.SetNodeChecked(i, checked);
  ShowPartlyChecked();
}

void CategoryRules::spbButtonClick(ControlId button) {
  if (button != spbExpand && button != spbCollapse) return;
  if (NodeCount() == 0) return;
  m_view.ExpandAll(button == spbExpand);
  m_view.SetCurrentNode(0, true);
  m_view.SetFocus(TreeView);
}

std::string CategoryRules::TopCategoryCode() const {
  const int position = m_view.ListIndex(cmbCtgr);
  if (position <= 0 || !m_database) return {};
  // Empty when nothing is picked, there is no database, or the database has no code for the
  // position.
  return m_database->ReadTopCategoryCode(position).value_or("");
}

std::vector<std::string> CategoryRules::CheckedCodes() const {
  std::vector<std::string> codes;
  for (int i = 0; i < NodeCount(); ++i) {
    if (IsNodeChecked(i)) codes.push_back(m_tree[static_cast<std::size_t>(i)].code);
  }
  return codes;
}

std::optional<int> CategoryRules::TopCategoryPosition(const std::string& code) const {
  if (!m_database || code.empty()) return std::nullopt;
  const int count = static_cast<int>(m_database->TopCategoryNames().size());
  // Position 0 is skipped because it holds no category; each step reads one code from the
  // database.
  for (int position = 1; position < count; ++position) {
    if (m_database->ReadTopCategoryCode(position) == code) return position;
  }
  return std::nullopt;
}

std::string CategoryRules::MarksOfCodes(const std::vector<std::string>& codes) const {
  std::string marks;
  for (const TreeNodeInfo& node : m_tree) {
    // One '0' or '1' per node, in m_tree order; every node whose code is in codes gets '1'.
    marks += std::find(codes.begin(), codes.end(), node.code) != codes.end() ? '1' : '0';
  }
  return marks;
}

void CategoryRules::RestoreChoice(const std::string& topCode,
                                  const std::vector<std::string>& checkedCodes) {
  LoadTopCategories();
  // An unknown topCode leaves the list at its first entry, so FillCategoryTree below yields an
  // empty tree.
  if (auto position = TopCategoryPosition(topCode)) m_view.SetListIndex(cmbCtgr, *position);
  FillCategoryTree();
  const std::string marks = MarksOfCodes(checkedCodes);
  for (int i = 0; i < NodeCount(); ++i) {
    // Marks are set one by one without PropagateCheck, so parents and children stay exactly as
    // saved.
    if (marks[static_cast<std::size_t>(i)] == '1') SetNodeChecked(i, true);
  }
  ShowPartlyChecked();
  // Clearing the box first lets SyncSelectAllBox set it only when every restored node is checked.
  m_view.SetChecked(chkItem, false);
  SyncSelectAllBox();
}

std::vector<int> CategoryRules::CheckedLeafPositions() const {
  std::vector<bool> hasChildren(m_tree.size(), false);
  for (const TreeNodeInfo& node : m_tree) {
    // A node counts as a leaf when no node names it as its parent.
    if (node.parent >= 0) hasChildren[static_cast<std::size_t>(node.parent)] = true;
  }
  std::vector<int> positions;
  for (int i = 0; i < NodeCount(); ++i) {
    if (!hasChildren[static_cast<std::size_t>(i)] && IsNodeChecked(i)) positions.push_back(i);
  }
  return positions;
}

}  // namespace brisvane
