// The window as its control table designs it: every control's name, parent,
// bounds and caption; the lists' items, the first states and the tab order.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <optional>
#include <string>

#include "WindowFixture.h"
#include "run/StartChecks.h"
#include "ui/ControlTable.h"
#include "app/CategoryTreeControl.h"
#include "app/HintIcon.h"
#include "app/NumberEdit.h"

namespace brisvane::test {
namespace {

// A single ideographic space (U+3000). The group box title and the status label's first text are
// runs of it, compared through repeated(n).
const QString kIdeographicSpace(QChar(0x3000));

// Tries the kinds in this order and returns the first match. A group box gives its title, and any
// button kind (check, push or tool) gives its text. A line edit gives its text and a combo box its
// current item; any other widget gives an empty string.
QString CaptionOf(const QWidget* widget) {
  if (auto* w = qobject_cast<const QGroupBox*>(widget)) return w->title();
  if (auto* w = qobject_cast<const QLabel*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QAbstractButton*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QLineEdit*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QComboBox*>(widget)) return w->currentText();
  return {};
}

// Collects the item texts in index order, so that a whole list compares in one EXPECT_EQ.
QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Adds nothing to WindowTest, so each test opens the window itself.
class LayoutTest : public WindowTest {};

// The caption a control of this kind shows from its spec; nothing for kinds
// that show none or whose text is set at start (the photo folder box).
std::optional<std::string> DesignedCaption(const ControlSpec& spec) {
  switch (spec.kind) {
    case ControlKind::Group:
    case ControlKind::Label:
    case ControlKind::StatusLabel:
    case ControlKind::Check:
    case ControlKind::Button:
    case ControlKind::SpeedButton:
      return std::string(spec.caption);
    case ControlKind::Edit:
      // A fixed-pitch edit yields nothing, so its text is never compared with the table's caption.
      if (spec.fixedPitch) return std::nullopt;
      return std::string(spec.caption);
    case ControlKind::List: {
      // CaptionOf reads a list's current text, so the designed caption is its first item. An empty
      // list yields nothing to compare.
      const auto items = ListItems(spec);  // the first item is shown
      if (items.empty()) return std::nullopt;
      return std::string(items.front());
    }
    // Every other kind yields nothing, so only its parent and bounds are checked.
    default:
      return std::nullopt;
  }
}

TEST_F(LayoutTest, EveryControlOfTheTableHasItsParentBoundsAndCaption) {
  OpenWindow();
  ASSERT_EQ(m_window->objectName(), "FrmMain");
  for (const ControlSpec& spec : ControlTable()) {
    const std::string name(spec.name);
    SCOPED_TRACE(name);
    // findChild searches the whole subtree, so the parent check below is what pins down where the
    // control sits. A missing control stops the test at once.
    auto* widget = m_window->findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(),
              spec.OnWindow() ? "FrmMain" : std::string(Spec(spec.parent).name));
    EXPECT_EQ(widget->x(), spec.left);
    EXPECT_EQ(widget->y(), spec.top);
    // A row with width and height both 0 is sized by its caption. Only a positive width is
    // required, and the height goes unchecked.
    if (spec.width == 0 && spec.height == 0) {
      EXPECT_GT(widget->width(), 0);  // sized to its caption
    } else {
      EXPECT_EQ(widget->width(), spec.width);
      EXPECT_EQ(widget->height(), spec.height);
    }
    if (const auto caption = DesignedCaption(spec)) {
      EXPECT_EQ(CaptionOf(widget).toStdString(), *caption);
    }
  }
}

TEST_F(LayoutTest, WindowListsStatesAndSpecialControls) {
  OpenWindow();
  QtWindowView& w = *m_window;
  EXPECT_EQ(w.windowTitle(), "Brisvane");
  EXPECT_EQ(w.size(), QSize(536, 536));
  // Equal minimum and maximum sizes hold only for a fixed size.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());  // not resizable
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_EQ(w.font().family(), "IPAPGothic");
  EXPECT_EQ(w.font().pixelSize(), 12);
  EXPECT_EQ(w.TreeView->font().pixelSize(), 13);
  EXPECT_EQ(w.TreeView->indentation(), 15);

  EXPECT_EQ(ItemsOf(w.cmbShipping),
            QStringList({"（指定なし）", "送料込み（出品者負担）", "着払い（購入者負担）"}));
  EXPECT_EQ(ItemsOf(w.cmbStatus), QStringList({"（指定なし）", "販売中", "売り切れ"}));
  EXPECT_EQ(ItemsOf(w.cmbOrder), QStringList({"おすすめ順", "価格の安い順", "価格の高い順",
                                              "出品の新しい順", "いいね！の多い順"}));
  EXPECT_EQ(ItemsOf(w.cmbCtgr), QStringList({"すべて", "レディース", "家電", "空"}));
  EXPECT_EQ(w.cmbCtgr->maxVisibleItems(), 40);
  // The title is twenty ideographic spaces, not an empty string.
  EXPECT_EQ(w.grp02->title(), kIdeographicSpace.repeated(20));

  // Limits of the boxes; the numeric ones and their tags.
  EXPECT_EQ(w.txtWord->maxLength(), 30);
  EXPECT_EQ(w.txtBrand->maxLength(), 30);
  // The seller box cuts nothing: the start refuses a text too long for it.
  EXPECT_GT(w.txtSeller->maxLength(), static_cast<int>(kSellerTextMaxLength));
  // Each numeric box has its length and tag: min 7/1, max 7/2 and count 5/0. Only the horizontal
  // bits of the alignment are compared, so a vertical flag does not matter.
  const std::tuple<NumberEdit*, int, int> numeric[] = {
      {w.txtPriceMin, 7, 1}, {w.txtPriceMax, 7, 2}, {w.txtCount, 5, 0}};
  for (const auto& [box, length, tag] : numeric) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->maxLength(), length);
    EXPECT_EQ(box->Tag(), tag);
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
  }
  for (QWidget* imeOff : std::initializer_list<QWidget*>{w.txtSeller, w.txtDirPath, w.TreeView}) {
    EXPECT_FALSE(imeOff->testAttribute(Qt::WA_InputMethodEnabled))
        << imeOff->objectName().toStdString();
  }
  // The word box is the one free-text box here that keeps the input method on.
  EXPECT_TRUE(w.txtWord->testAttribute(Qt::WA_InputMethodEnabled));

  // First states.
  EXPECT_EQ(w.txtCount->text(), "99999");  // no settings file yet
  EXPECT_EQ(w.txtDirPath->text(), QString::fromStdString(w.DefaultPhotoFolder()));
  EXPECT_TRUE(w.txtDirPath->text().endsWith('/'));
  for (QWidget* off :
       std::initializer_list<QWidget*>{w.lblSeller, w.txtSeller, w.txtDirPath, w.btnDirPath,
                                       w.btnCancel, w.btnGetCategory, w.btnGetBrand}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }
  // The rebuild buttons start disabled and hidden. RebuildWindowTest enables them by hand.
  EXPECT_TRUE(w.btnGetCategory->isHidden());
  EXPECT_TRUE(w.btnGetBrand->isHidden());
  EXPECT_EQ(w.lblStatus->text(), kIdeographicSpace.repeated(2));
  // right() is the last pixel column, so the label's edge is at x 524, 12 pixels short of the
  // 536-pixel width.
  EXPECT_EQ(w.lblStatus->geometry().right() + 1, 524);
  EXPECT_EQ(w.lblStatus->y(), 505);
  EXPECT_TRUE(w.lblStatus->alignment() & Qt::AlignRight);
  EXPECT_EQ(w.spbExpand->property("tag").toInt(), 1);
  EXPECT_EQ(w.spbCollapse->property("tag").toInt(), 2);
  EXPECT_EQ(w.img01->Hint(), "出品者ID/URLの指定時は他の絞り込み条件は適用されません。");
  EXPECT_EQ(w.img01->toolTipDuration(), 60000);
  EXPECT_FALSE(w.img01->pixmap().isNull());
}

TEST_F(LayoutTest, TabWalksTheTablesOrder) {
  OpenWindow();
  QtWindowView& w = *m_window;
  // The table's order; the chain must visit the ones that can take the focus
  // from the keyboard in this order (disabled and hidden ones are passed by).
  QList<QWidget*> expected;
  for (ControlId id : TabOrder()) {
    const std::string name(Spec(id).name);
    auto* c = w.findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(c, nullptr) << name;
    // Only enabled, visible controls that take Tab focus are kept. So the seller and folder
    // controls and the hidden rebuild buttons drop out at start.
    if (c->isEnabled() && c->isVisible() && (c->focusPolicy() & Qt::TabFocus)) expected << c;
  }
  // With at least 20 controls the walk cannot pass trivially.
  ASSERT_GE(expected.size(), 20);
  QList<QWidget*> walked;
  QWidget* current = expected.front();
  for (qsizetype i = 0; i < expected.size(); ++i) {
    walked << current;
    // Steps past widgets outside the expected list until it meets one, or wraps to the first. If
    // the chain reaches the first one early, walked repeats it and the comparison fails.
    do {
      current = current->nextInFocusChain();
    } while (!expected.contains(current) && current != expected.front());
  }
  EXPECT_EQ(walked, expected);
  // After the last control the chain must lead back to the first, closing the cycle.
  EXPECT_EQ(current, expected.front());  // and round again
}

}  // namespace
}  // namespace brisvane::test
