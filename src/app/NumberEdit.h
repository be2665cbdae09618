#pragma once
// NumberEdit: a one-line box that takes only the digits 0 to 9, right-aligned,
// with the input method off. Exit() tells that the focus moved to another
// control of the window (not when the whole window loses the focus).
#include <QLineEdit>

namespace brisvane {

class NumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  NumberEdit(int maxLength, int tag, QWidget* parent);

  int Tag() const { return m_tag; }

 signals:
  void Exit();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int m_tag;
};

}  // namespace brisvane
