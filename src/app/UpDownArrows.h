#pragma once
// UpDownArrows: a pair of up/down arrows that belongs to no box. A press (or the
// Up/Down key while it has the focus) reports the direction; what the step
// means is up to the window.
#include <QWidget>

#include "ui/ControlTable.h"

class QToolButton;

namespace brisvane {

class UpDownArrows : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownArrows(QWidget* parent);

  QToolButton* UpButton() const { return m_up; }
  QToolButton* DownButton() const { return m_down; }

 signals:
  // An arrow was pressed (or the Up/Down key): the window steps its value this way.
  void StepRequested(brisvane::UpDownDirection direction);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QToolButton* m_up;
  QToolButton* m_down;
};

}  // namespace brisvane
