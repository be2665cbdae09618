// TFrmMain's filter controls: the count box with its arrows, the item-condition
// boxes and their all-box, the seller and photo options, the folder browser and
// select-all on double-click, single-line text boxes.
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>

#include "app/Myedit.h"
#include "app/Prompter.h"
#include "app/Unibrisvane.h"
#include "engine/Unicommon.h"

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

void TFrmMain::ConnectFilterControls() {
  Wire(txtCount, &TMyEdit::Exit, [this] { txtCountExit(); });
  connect(Updown, &TUpDown::ChangingEx, this, [this](UpDownDirection direction) {
    RunGuarded(m_prompter, [&] { UpdownChangingEx(direction); });
  });
  Wire(chkConditionAll, &QCheckBox::toggled, [this] { chkConditionAllClick(); });
  for (QCheckBox* box : {chkCondition1, chkCondition2, chkCondition3, chkCondition4,
                         chkCondition5, chkCondition6}) {
    Wire(box, &QCheckBox::toggled, [this] { chkConditionClick(); });
  }
  Wire(chkSeller, &QCheckBox::toggled, [this] { chkSellerClick(); });
  Wire(chkImgSave, &QCheckBox::toggled, [this] { chkImgSaveClick(); });
  Wire(btnDirPath, &QPushButton::clicked, [this] { btnDirPathClick(); });

  auto* selectAll = new SelectAllOnDoubleClick(this);
  auto* firstLine = new FirstLineOnly(this);
  for (QLineEdit* edit : {txtWord, txtBrand, txtSeller, txtDirPath}) {
    edit->installEventFilter(selectAll);
    edit->setValidator(firstLine);
  }
}

void TFrmMain::txtCountExit() {
  const auto typed = ParseInteger(txtCount->text().toStdString());
  long long n = typed ? *typed : CountCeiling;
  if (n < 1) {
    n = 1;
  } else if (n > CountCeiling) {
    n = CountCeiling;
  }
  PerCategoryCount = static_cast<int>(n);
  txtCount->setText(QString::number(PerCategoryCount));
}

void TFrmMain::UpdownChangingEx(UpDownDirection direction) {
  // Taking the focus makes the count box run its exit handler first, so a
  // typed value is confirmed before the step.
  Updown->setFocus(Qt::OtherFocusReason);
  if (direction == UpDownDirection::Up) {
    if (PerCategoryCount < CountCeiling) ++PerCategoryCount;
  } else {
    if (PerCategoryCount > 1) --PerCategoryCount;
  }
  txtCount->setText(QString::number(PerCategoryCount));
}

void TFrmMain::chkConditionAllClick() {
  for (int n = 1; n <= 6; ++n) {
    auto* box = findChild<QCheckBox*>(QStringLiteral("chkCondition%1").arg(n));
    if (!box) continue;
    const QSignalBlocker quiet(box);  // the condition handler stays out of it
    box->setChecked(chkConditionAll->isChecked());
  }
}

void TFrmMain::chkConditionClick() {
  bool all = true;
  for (int n = 1; n <= 6 && all; ++n) {
    auto* box = findChild<QCheckBox*>(QStringLiteral("chkCondition%1").arg(n));
    if (box && !box->isChecked()) all = false;
  }
  if (all != chkConditionAll->isChecked()) {
    const QSignalBlocker quiet(chkConditionAll);
    chkConditionAll->setChecked(all);
  }
}

void TFrmMain::chkSellerClick() {
  const bool on = chkSeller->isChecked();
  txtSeller->setEnabled(on);
  lblSeller->setEnabled(on);
}

void TFrmMain::chkImgSaveClick() {
  const bool on = chkImgSave->isChecked();
  txtDirPath->setEnabled(on);
  btnDirPath->setEnabled(on);
}

void TFrmMain::btnDirPathClick() {
  const auto folder = m_prompter.BrowseFolder(QStringLiteral("フォルダを指定して下さい。"));
  if (!folder || folder->isEmpty()) return;
  txtDirPath->setText(folder->endsWith(QLatin1Char('/')) ? *folder
                                                          : *folder + QLatin1Char('/'));
}

}  // namespace brisvane
