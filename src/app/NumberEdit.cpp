#include "app/NumberEdit.h"

#include <QFocusEvent>
#include <QValidator>

#include "text/TextRoutines.h"

namespace brisvane {

namespace {

// Digits only; full-width digits (typed through an input method or pasted)
// are taken as ASCII digits and thousands separators dropped first.
class DigitValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    const auto taken = [](const QString& text) {
      return QString::fromStdString(DigitsToAscii(text.toStdString()));
    };
    position = static_cast<int>(taken(input.left(position)).size());
    input = taken(input);
    for (const QChar c : input) {
      if (c < u'0' || c > u'9') return Invalid;
    }
    return Acceptable;
  }
};

}  // namespace

NumberEdit::NumberEdit(int maxLength, int tag, QWidget* parent) : QLineEdit(parent), m_tag(tag) {
  // A validator also refuses pasted text that holds anything but digits.
  setValidator(new DigitValidator(this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMaxLength(maxLength);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setInputMethodHints(Qt::ImhDigitsOnly);
  setProperty("tag", tag);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Switching to another window or opening a popup is not leaving the box.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    emit Exit();
  }
}

}  // namespace brisvane
