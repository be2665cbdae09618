#include "app/Myedit.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace brisvane {

TMyEdit::TMyEdit(int maxLength, int tag, QWidget* parent) : QLineEdit(parent), m_tag(tag) {
  // A validator also refuses pasted text that holds anything but digits.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMaxLength(maxLength);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setInputMethodHints(Qt::ImhDigitsOnly);
  setProperty("tag", tag);
}

void TMyEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Switching to another window or opening a popup is not leaving the box.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    emit Exit();
  }
}

}  // namespace brisvane
