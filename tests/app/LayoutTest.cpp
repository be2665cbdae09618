// The window as designed: every control's name, parent, bounds and caption,
// the lists' items, the first states and the tab order.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "WindowFixture.h"
#include "run/StartChecks.h"
#include "app/CategoryTreeControl.h"
#include "app/HintIcon.h"
#include "app/NumberEdit.h"

namespace brisvane::test {
namespace {

constexpr int kAuto = -1;  // a label sizes itself: only its position is designed

struct Designed {
  const char* name;
  const char* parent;
  int left, top, width, height;
  const char* caption;  // nullptr: not checked
};

const QString kIdeographicSpace(QChar(0x3000));

const Designed kLayout[] = {
    {"grp01", "FrmMain", 8, 12, 249, 183, " 商品データ絞り込み設定 "},
    {"lblWord", "grp01", 12, 24, kAuto, kAuto, "キーワード : "},
    {"txtWord", "grp01", 80, 20, 156, 20, ""},
    {"lblBrand", "grp01", 12, 50, kAuto, kAuto, "ブランド名 : "},
    {"txtBrand", "grp01", 80, 46, 156, 20, ""},
    {"lblPrice", "grp01", 12, 76, kAuto, kAuto, "価格範囲 :"},
    {"txtPriceMin", "grp01", 80, 72, 72, 20, ""},
    {"lblPriceBar", "grp01", 155, 76, kAuto, kAuto, "-"},
    {"txtPriceMax", "grp01", 164, 72, 72, 20, ""},
    {"lblShipping", "grp01", 12, 102, kAuto, kAuto, "送料負担 :"},
    {"cmbShipping", "grp01", 80, 98, 156, 20, "（指定なし）"},
    {"lblItemStatus", "grp01", 12, 128, kAuto, kAuto, "販売状況 :"},
    {"cmbStatus", "grp01", 80, 124, 156, 20, "（指定なし）"},
    {"lblOrder", "grp01", 12, 154, kAuto, kAuto, "出力順序 :"},
    {"cmbOrder", "grp01", 80, 150, 156, 20, "おすすめ順"},
    {"chkConditionAll", "FrmMain", 20, 200, 156, 17, " 商品状態の絞り込み設定"},
    {"grp02", "FrmMain", 8, 202, 249, 81, nullptr},
    {"chkCondition1", "grp02", 12, 18, kAuto, kAuto, " 新品、未使用"},
    {"chkCondition2", "grp02", 138, 18, kAuto, kAuto, " 未使用に近い"},
    {"chkCondition3", "grp02", 12, 36, kAuto, kAuto, " 目立った傷等なし"},
    {"chkCondition4", "grp02", 138, 36, kAuto, kAuto, " やや傷等あり"},
    {"chkCondition5", "grp02", 12, 54, kAuto, kAuto, " 傷等あり"},
    {"chkCondition6", "grp02", 138, 54, kAuto, kAuto, " 状態が悪い"},
    {"grp03", "FrmMain", 8, 290, 249, 148, " その他設定 "},
    {"lblCount", "grp03", 12, 24, kAuto, kAuto, "分類毎の商品最大取得数 :  "},
    {"txtCount", "grp03", 162, 20, 57, 20, nullptr},
    {"Updown", "grp03", 220, 19, 16, 20, nullptr},
    {"chkSeller", "grp03", 12, 48, 191, 17, " 特定出品者から商品情報を取得"},
    {"img01", "grp03", 219, 49, 17, 17, nullptr},
    {"lblSeller", "grp03", 12, 72, kAuto, kAuto, "出品者ID/URL : "},
    {"txtSeller", "grp03", 103, 68, 133, 20, ""},
    {"chkImgSave", "grp03", 12, 95, 129, 17, " 商品画像を保存する"},
    {"txtDirPath", "grp03", 12, 115, 196, 20, nullptr},
    {"btnDirPath", "grp03", 210, 115, 25, 20, "..."},
    {"btnAction", "FrmMain", 8, 446, 124, 28, "取得開始 (&R)"},
    {"btnClear", "FrmMain", 133, 446, 124, 28, "クリア (&N)"},
    {"btnCancel", "FrmMain", 8, 474, 249, 28, "キャンセル (&C)"},
    {"lblCtgr", "FrmMain", 271, 15, kAuto, kAuto, "大分類の指定 :"},
    {"cmbCtgr", "FrmMain", 269, 31, 259, 20, "すべて"},
    {"chkItem", "FrmMain", 269, 65, 121, 14, " 全選択 / 全解除"},
    {"spbCollapse", "FrmMain", 497, 65, 15, 15, "+"},
    {"spbExpand", "FrmMain", 513, 65, 15, 15, "-"},
    {"TreeView", "FrmMain", 269, 82, 259, 420, nullptr},
    {"prgBar", "FrmMain", 0, 518, 536, 18, nullptr},
    {"btnGetCategory", "FrmMain", 499, -1, 30, 18, "ｶﾃ"},
    {"btnGetBrand", "FrmMain", 468, -1, 30, 18, "ﾌﾞﾗ"},
};

QString CaptionOf(const QWidget* widget) {
  if (auto* w = qobject_cast<const QGroupBox*>(widget)) return w->title();
  if (auto* w = qobject_cast<const QLabel*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QAbstractButton*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QLineEdit*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QComboBox*>(widget)) return w->currentText();
  return {};
}

QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, EveryControlHasItsDesignedParentBoundsAndCaption) {
  OpenWindow();
  for (const Designed& d : kLayout) {
    SCOPED_TRACE(d.name);
    auto* widget = m_window->findChild<QWidget*>(QString::fromLatin1(d.name));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), d.parent);
    EXPECT_EQ(widget->x(), d.left);
    EXPECT_EQ(widget->y(), d.top);
    if (d.width != kAuto) {
      EXPECT_EQ(widget->width(), d.width);
      EXPECT_EQ(widget->height(), d.height);
    } else {
      EXPECT_GT(widget->width(), 0);  // sized to its caption
    }
    if (d.caption) {
      EXPECT_EQ(CaptionOf(widget).toStdString(), d.caption);
    }
  }
}

TEST_F(LayoutTest, WindowListsStatesAndSpecialControls) {
  OpenWindow();
  QtWindowView& w = *m_window;
  EXPECT_EQ(w.windowTitle(), "Brisvane");
  EXPECT_EQ(w.size(), QSize(536, 536));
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
  EXPECT_EQ(w.grp02->title(), kIdeographicSpace.repeated(20));

  // Limits of the boxes; the numeric ones and their tags.
  EXPECT_EQ(w.txtWord->maxLength(), 30);
  EXPECT_EQ(w.txtBrand->maxLength(), 30);
  // The seller box cuts nothing: the start refuses a text too long for it.
  EXPECT_GT(w.txtSeller->maxLength(), static_cast<int>(kSellerTextMaxLength));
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
  EXPECT_TRUE(w.btnGetCategory->isHidden());
  EXPECT_TRUE(w.btnGetBrand->isHidden());
  EXPECT_EQ(w.lblStatus->text(), kIdeographicSpace.repeated(2));
  EXPECT_EQ(w.lblStatus->geometry().right() + 1, 524);
  EXPECT_EQ(w.lblStatus->y(), 505);
  EXPECT_TRUE(w.lblStatus->alignment() & Qt::AlignRight);
  EXPECT_EQ(w.spbExpand->property("tag").toInt(), 1);
  EXPECT_EQ(w.spbCollapse->property("tag").toInt(), 2);
  EXPECT_EQ(w.img01->Hint(), "出品者ID/URLの指定時は他の絞り込み条件は適用されません。");
  EXPECT_EQ(w.img01->toolTipDuration(), 60000);
  EXPECT_FALSE(w.img01->pixmap().isNull());
}

TEST_F(LayoutTest, TabWalksTheDesignedOrder) {
  OpenWindow();
  QtWindowView& w = *m_window;
  // The designed order; the chain must visit the ones that can take the focus
  // from the keyboard in this order (disabled and hidden ones are passed by).
  const char* const designed[] = {
      "txtWord",       "txtBrand",      "txtPriceMin",     "txtPriceMax",    "cmbShipping",
      "cmbStatus",     "cmbOrder",      "chkConditionAll", "chkCondition1",  "chkCondition2",
      "chkCondition3", "chkCondition4", "chkCondition5",   "chkCondition6",  "txtCount",
      "chkSeller",     "txtSeller",     "Updown",          "chkImgSave",     "txtDirPath",
      "btnDirPath",    "cmbCtgr",       "chkItem",         "TreeView",       "btnAction",
      "btnClear",      "btnCancel",     "prgBar",          "btnGetCategory", "btnGetBrand"};
  QList<QWidget*> expected;
  for (const char* name : designed) {
    auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(c, nullptr) << name;
    if (c->isEnabled() && c->isVisible() && (c->focusPolicy() & Qt::TabFocus)) expected << c;
  }
  ASSERT_GE(expected.size(), 20);
  QList<QWidget*> walked;
  QWidget* current = expected.front();
  for (qsizetype i = 0; i < expected.size(); ++i) {
    walked << current;
    do {
      current = current->nextInFocusChain();
    } while (!expected.contains(current) && current != expected.front());
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(current, expected.front());  // and round again
}

}  // namespace
}  // namespace brisvane::test
