#include "app/CategoryTreeControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace brisvane {

CategoryTreeControl::CategoryTreeControl(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setIndentation(15);
  setEditTriggers(QAbstractItemView::NoEditTriggers);  // labels are read-only
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // The selected node stays highlighted when the tree loses the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
}

void CategoryTreeControl::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  m_pressedIndex = index;
  if (index.isValid()) {
    m_pressedState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
  }
  QTreeWidget::mousePressEvent(event);
}

void CategoryTreeControl::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);  // the view toggles the box here
  if (!m_pressedIndex.isValid()) return;
  const auto now = static_cast<Qt::CheckState>(m_pressedIndex.data(Qt::CheckStateRole).toInt());
  if (now == m_pressedState) return;  // the click did not hit the box
  m_pressedState = now;               // a double click toggles again on its second release
  if (QTreeWidgetItem* node = itemFromIndex(m_pressedIndex)) emit NodeToggledByPointer(node);
}

void CategoryTreeControl::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) emit SpaceReleased(currentItem());
}

}  // namespace brisvane
