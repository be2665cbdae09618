/*
 * Keeps a category tree of check boxes in step with a top-category list, a select-all box and two
 * expand/collapse buttons, reading tree rows from the reference database. FillCategoryTree
 * rebuilds the tree and the position-indexed m_nodes together, and every position the other
 * methods take or return is an index into that vector. User toggles go through PropagateCheck and
 * then SyncSelectAllBox, so the select-all box follows the marks. Each signal handler runs under
 * RunGuarded, so an exception reaches the prompter's standard box. CheckedLeafPositions and
 * CategoryNodeList report the result.
 */
#include "app/CategorySelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/Application.h"
#include "app/CategoryTree.h"
#include "engine/CategoryTree.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

CategorySelector::CategorySelector(const Controls& controls, Prompter& prompter, QObject* parent)
    : QObject(parent), m_ui(controls), m_prompter(prompter) {
  // Wraps a handler so the signal's own arguments are dropped and an exception goes to the
  // standard box.
  auto guarded = [this](auto fn) { return [this, fn](auto&&...) { RunGuarded(m_prompter, fn); }; };
  connect(m_ui.cmbCtgr, &QComboBox::activated, this, guarded([this] { cmbCtgrClick(); }));
  connect(m_ui.chkItem, &QCheckBox::toggled, this, guarded([this] { chkItemClick(); }));
  for (QToolButton* button : {m_ui.spbCollapse, m_ui.spbExpand}) {
    connect(button, &QToolButton::clicked, this,
            guarded([this, button] { spbButtonClick(button); }));
  }
  const auto toggled = [this](QTreeWidgetItem* node) {
    RunGuarded(m_prompter, [&] { OnUserToggle(node); });
  };
  // A pointer toggle and a released space key both go through the same handler.
  connect(m_ui.TreeView, &TCategoryTree::NodeToggledByPointer, this, toggled);
  connect(m_ui.TreeView, &TCategoryTree::SpaceReleased, this, toggled);
}

void CategorySelector::LoadTopCategories() {
  m_ui.cmbCtgr->clear();
  if (m_database) {
    QStringList names;
    for (const auto& name : m_database->TopCategoryNames()) names << QString::fromStdString(name);
    m_ui.cmbCtgr->addItems(names);
  }
  // An empty list keeps no current index.
  if (m_ui.cmbCtgr->count() > 0) m_ui.cmbCtgr->setCurrentIndex(0);
}

QTreeWidgetItem* CategorySelector::AddNode(QTreeWidgetItem* parent, const TreeNodeInfo& info) {
  auto node = std::make_unique<QTreeWidgetItem>();
  node->setText(0, QString::fromStdString(info.caption));
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  node->setCheckState(0, Qt::Unchecked);
  QTreeWidgetItem* added = node.get();
  if (parent) {
    // The tree widget takes ownership of the released item; the raw pointer stays valid until the
    // tree is cleared.
    parent->addChild(node.release());
  } else {
    m_ui.TreeView->addTopLevelItem(node.release());
  }
  return added;
}

void CategorySelector::FillCategoryTree() {
  m_nodes.clear();
  m_tree.clear();
  m_ui.TreeView->clear();
  const int position = m_ui.cmbCtgr->currentIndex();
  // Recorded before the early return, so cmbCtgrClick can skip a repeated pick of index 0 or -1
  // too.
  m_filledPosition = position;
  // Index 0 and an empty list (-1) leave the tree empty and the three controls disabled.
  const bool hasCategory = position > 0;
  m_ui.chkItem->setEnabled(hasCategory);
  m_ui.spbCollapse->setEnabled(hasCategory);
  m_ui.spbExpand->setEnabled(hasCategory);
  if (!hasCategory || !m_database) return;

  m_ui.TreeView->setUpdatesEnabled(false);
  // The guard turns repainting back on even when building the tree throws.
  const auto redraw = qScopeGuard([this] { m_ui.TreeView->setUpdatesEnabled(true); });
  m_tree = BuildCategoryTree(m_database->CategoryTreeRows(position));
  m_nodes.reserve(m_tree.size());
  for (const TreeNodeInfo& info : m_tree) {
    // A parent always comes before its children.
    QTreeWidgetItem* parent =
        info.parent >= 0 ? m_nodes[static_cast<std::size_t>(info.parent)] : nullptr;
    // m_nodes[i] is always the item of m_tree[i].
    m_nodes.push_back(AddNode(parent, info));
  }
}

QTreeWidgetItem* CategorySelector::Node(int position) const {
  if (position < 0 || position >= NodeCount()) return nullptr;
  return m_nodes[static_cast<std::size_t>(position)];
}

int CategorySelector::PositionOf(const QTreeWidgetItem* node) const {
  const auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
  return it == m_nodes.end() ? -1 : static_cast<int>(it - m_nodes.begin());
}

bool CategorySelector::IsNodeChecked(const QTreeWidgetItem* node) const {
  // A partly checked node counts as checked.
  return node && node->checkState(0) != Qt::Unchecked;
}

void CategorySelector::SetNodeChecked(QTreeWidgetItem* node, bool checked) {
  if (node) node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CategorySelector::PropagateCheck(QTreeWidgetItem* node, bool checked) {
  if (!node) return;
  SetNodeChecked(node, checked);
  // Only the direct parent and the direct children are changed. Checking a node marks the parent
  // only when every sibling is checked; unchecking always clears the parent.
  if (QTreeWidgetItem* parent = node->parent()) {
    if (!checked) {
      SetNodeChecked(parent, false);
    } else {
      bool allChecked = true;
      for (int i = 0; i < parent->childCount() && allChecked; ++i) {
        allChecked = IsNodeChecked(parent->child(i));
      }
      if (allChecked) SetNodeChecked(parent, true);
    }
  }
  for (int i = 0; i < node->childCount(); ++i) SetNodeChecked(node->child(i), checked);
}

void CategorySelector::SyncSelectAllBox() {
  // Every node counts: a tree of top nodes only (or a top node without
  // children) must not read as "all selected" while some are clear.
  const bool anyClear = std::any_of(m_nodes.begin(), m_nodes.end(),
                                    [this](const QTreeWidgetItem* n) { return !IsNodeChecked(n); });
  // Without the blocker, toggled would run chkItemClick and overwrite every node's mark.
  const QSignalBlocker quiet(m_ui.chkItem);
  if (m_ui.chkItem->isChecked() && anyClear) {
    m_ui.chkItem->setChecked(false);
  } else if (!m_ui.chkItem->isChecked() && !anyClear && !m_nodes.empty()) {
    m_ui.chkItem->setChecked(true);
  }
}

void CategorySelector::OnUserToggle(QTreeWidgetItem* node) {
  if (!node) return;
  // The tree has already changed the node's mark; this spreads that new state.
  PropagateCheck(node, IsNodeChecked(node));
  SyncSelectAllBox();
}

void CategorySelector::cmbCtgrClick() {
  // Picking the top category already shown keeps the tree and its marks.
  if (m_ui.cmbCtgr->currentIndex() == m_filledPosition) return;
  FillCategoryTree();
  // If the box was on, its toggled signal runs chkItemClick over the new nodes, which are already
  // unchecked.
  m_ui.chkItem->setChecked(false);
  if (!m_nodes.empty()) {
    m_ui.TreeView->setCurrentItem(m_nodes.front());
    m_ui.TreeView->setFocus();
  }
}

void CategorySelector::chkItemClick() {
  const bool checked = m_ui.chkItem->isChecked();
  for (QTreeWidgetItem* node : m_nodes) SetNodeChecked(node, checked);
}

void CategorySelector::spbButtonClick(QObject* sender) {
  if (sender != m_ui.spbExpand && sender != m_ui.spbCollapse) return;
  if (m_nodes.empty()) return;
  {
    m_ui.TreeView->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] { m_ui.TreeView->setUpdatesEnabled(true); });
    // A tag of 1 expands; any other tag collapses.
    if (sender->property("tag").toInt() == 1) {
      m_ui.TreeView->expandAll();
    } else {
      m_ui.TreeView->collapseAll();
    }
  }
  QTreeWidgetItem* first = m_nodes.front();
  m_ui.TreeView->setCurrentItem(first);
  m_ui.TreeView->scrollToItem(first, QAbstractItemView::PositionAtTop);
  m_ui.TreeView->setFocus();
}

std::vector<int> CategorySelector::CheckedLeafPositions() const {
  std::vector<int> positions;
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    // Only leaves are reported; a partly checked leaf counts.
    if (m_nodes[i]->childCount() == 0 && IsNodeChecked(m_nodes[i])) {
      positions.push_back(static_cast<int>(i));
    }
  }
  return positions;
}

std::string CategorySelector::CategoryNodeList() const {
  std::string list;
  // Positions 2 and 5 give "2,5," with a trailing comma; no checked leaf gives an empty string.
  for (int position : CheckedLeafPositions()) list += std::to_string(position) + ",";
  return list;
}

}  // namespace brisvane
