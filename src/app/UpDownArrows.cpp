/*
 * Builds a focusable widget of two auto-repeating arrow buttons, one above the other. A click on
 * either button, or the Up or Down key while the widget has focus, emits the same StepRequested
 * signal with a direction. The buttons take no focus, so keyboard focus stays on the widget
 * itself, where keyPressEvent sees the arrow keys.
 */
#include "app/UpDownArrows.h"

#include <QKeyEvent>
#include <QToolButton>

namespace brisvane {

namespace {

QToolButton* MakeArrow(Qt::ArrowType type, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(type);
  button->setAutoRepeat(true);  // held down, it keeps stepping
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), m_up(MakeArrow(Qt::UpArrow, this)), m_down(MakeArrow(Qt::DownArrow, this)) {
  m_up->setObjectName(QStringLiteral("UpdownUp"));
  m_down->setObjectName(QStringLiteral("UpdownDown"));
  setFocusPolicy(Qt::TabFocus);
  connect(m_up, &QToolButton::clicked, this, [this] { emit StepRequested(UpDownDirection::Up); });
  connect(m_down, &QToolButton::clicked, this,
          [this] { emit StepRequested(UpDownDirection::Down); });
}

void UpDownArrows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The upper half is height/2 rounded down and the lower gets the rest: a height of 21 gives 10
  // and 11, so no pixel row is left uncovered.
  const int upper = height() / 2;
  m_up->setGeometry(0, 0, width(), upper);
  m_down->setGeometry(0, upper, width(), height() - upper);
}

void UpDownArrows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    emit StepRequested(UpDownDirection::Up);
  } else if (event->key() == Qt::Key_Down) {
    emit StepRequested(UpDownDirection::Down);
  } else {
    // Other keys, such as Tab, go on to the base class so focus handling still works.
    QWidget::keyPressEvent(event);
  }
}

}  // namespace brisvane
