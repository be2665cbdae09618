// QtWindowView's signals to the rules' handlers, and the Qt side of the text
// boxes: select-all on double-click and single-line input.
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "app/CategoryTreeControl.h"
#include "app/NumberEdit.h"
#include "app/QtWindowView.h"

namespace brisvane {

namespace {

// A double-click selects the whole text, not just one word.
class SelectAllOnDoubleClick : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        edit->selectAll();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

// A single-line box keeps what a Windows single-line edit keeps of a pasted
// or dropped line break: the inserted text up to its first line break. Any
// other way in (a program's setText) keeps the text up to the first break.
class FirstLineOnly : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override {
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    const auto firstBreak = std::find_if(input.cbegin(), input.cend(), isBreak) - input.cbegin();
    if (firstBreak == input.size()) return Acceptable;
    // The box held no break before, so everything from the first break up
    // to the cursor (just after the inserted text) is the rest of the insert.
    QString after = pos > firstBreak ? input.mid(pos) : QString();
    if (std::any_of(after.cbegin(), after.cend(), isBreak)) after.clear();
    input = input.left(firstBreak) + after;
    pos = static_cast<int>(firstBreak);
    return Acceptable;
  }
};

}  // namespace

void QtWindowView::ConnectHandlers() {
  // ---- the count box and its arrows ----
  Wire(txtCount, &NumberEdit::Exit, [](WindowRules& rules) { rules.txtCountExit(); });
  connect(Updown, &UpDownArrows::StepRequested, this, [this](UpDownDirection direction) {
    Handle([direction](WindowRules& rules) { rules.UpdownChangingEx(direction); });
  });
  // Every check box (on any change of its mark) and button (on a click).
  for (const ControlSpec& spec : ControlTable()) {
    auto* button = qobject_cast<QAbstractButton*>(Widget(spec.id));
    if (!button) continue;
    const ControlId id = spec.id;
    const auto clicked = [id](WindowRules& rules) { rules.ControlClicked(id); };
    if (spec.kind == ControlKind::Check) {
      Wire(button, &QAbstractButton::toggled, clicked);
    } else {
      Wire(button, &QAbstractButton::clicked, clicked);
    }
  }

  auto* selectAll = new SelectAllOnDoubleClick(this);
  auto* firstLine = new FirstLineOnly(this);
  for (QLineEdit* edit : {txtWord, txtBrand, txtSeller, txtDirPath}) {
    edit->installEventFilter(selectAll);
    edit->setValidator(firstLine);
  }

  // ---- category selector ----
  Wire(cmbCtgr, &QComboBox::activated, [](WindowRules& rules) { rules.cmbCtgrClick(); });
  const auto toggled = [this](QTreeWidgetItem* node) {
    const int position = PositionOfNode(node);
    if (position < 0) return;
    Handle([position](WindowRules& rules) { rules.TreeNodeToggled(position); });
  };
  connect(TreeView, &CategoryTreeControl::NodeToggledByPointer, this, toggled);
  connect(TreeView, &CategoryTreeControl::SpaceReleased, this, toggled);
}

}  // namespace brisvane
