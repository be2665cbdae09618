#pragma once
// CategoryTreeControl: the tree of second- and third-level categories with a check
// box on every node. The view toggles a box itself (a click on it, or Space on
// the current node); this class then reports the toggle so the selector can
// carry it to the parent and the children.
#include <QPersistentModelIndex>
#include <QTreeWidget>

namespace brisvane {

class CategoryTreeControl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CategoryTreeControl(QWidget* parent);

 signals:
  // A pointer click changed this node's check mark.
  void NodeToggledByPointer(QTreeWidgetItem* node);
  // Space was released; node is the current node (may be null).
  void SpaceReleased(QTreeWidgetItem* node);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The node under the pointer at the press and its mark at that moment.
  QPersistentModelIndex m_pressedIndex;
  Qt::CheckState m_pressedState = Qt::Unchecked;
};

}  // namespace brisvane
