#pragma once
// The category selector: the top-category list, the check-box tree of its
// second- and third-level categories, the select-all box and the expand and
// collapse buttons. Nodes are addressed by their position in the tree's flat
// order (a top node, its children, the next top node, ...); the settings file
// and the run's category list rely on that order.
#include <QObject>
#include <string>
#include <vector>

#include "engine/SearchConditions.h"

class QCheckBox;
class QComboBox;
class QToolButton;
class QTreeWidgetItem;

namespace brisvane {

class Prompter;
class ReferenceDatabase;
class TCategoryTree;

class CategorySelector : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    QComboBox* cmbCtgr = nullptr;
    QCheckBox* chkItem = nullptr;
    QToolButton* spbCollapse = nullptr;
    QToolButton* spbExpand = nullptr;
    TCategoryTree* TreeView = nullptr;
  };

  CategorySelector(const Controls& controls, Prompter& prompter, QObject* parent);

  // The database the lists are read from; null while there is none.
  void SetDatabase(ReferenceDatabase* database) { m_database = database; }

  // Refills the top-category list; selects position 0 when it has entries.
  void LoadTopCategories();
  // Rebuilds the tree for the list's current position (empty for position 0).
  void FillCategoryTree();

  int NodeCount() const { return static_cast<int>(m_nodes.size()); }
  QTreeWidgetItem* Node(int position) const;  // null outside the tree
  int PositionOf(const QTreeWidgetItem* node) const;  // -1 when not a node

  bool IsNodeChecked(const QTreeWidgetItem* node) const;
  bool IsNodeChecked(int position) const { return IsNodeChecked(Node(position)); }
  // Sets one node's mark, nothing else.
  void SetNodeChecked(QTreeWidgetItem* node, bool checked);
  void SetNodeChecked(int position, bool checked) { SetNodeChecked(Node(position), checked); }
  // Sets the node, applies the parent rule and sets its children.
  void PropagateCheck(QTreeWidgetItem* node, bool checked);
  // Brings the select-all box in line with the marks, without its handler.
  void SyncSelectAllBox();

  // Handlers.
  void cmbCtgrClick();
  void chkItemClick();
  void spbButtonClick(QObject* sender);

  // The tree as a run sees it (codes, levels, captions), in position order.
  const std::vector<TreeNodeInfo>& Snapshot() const { return m_tree; }
  // Positions of the checked nodes without children, in tree order.
  std::vector<int> CheckedLeafPositions() const;
  // The same as the run's CategoryNodeList: each position followed by ",".
  std::string CategoryNodeList() const;

 private:
  void OnUserToggle(QTreeWidgetItem* node);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TreeNodeInfo& info);

  Controls m_ui;
  Prompter& m_prompter;
  ReferenceDatabase* m_database = nullptr;
  std::vector<TreeNodeInfo> m_tree;       // codes and captions, flat order
  std::vector<QTreeWidgetItem*> m_nodes;  // the same nodes as shown; owned by the tree
  int m_filledPosition = -1;              // the list position the tree was filled for
};

}  // namespace brisvane
