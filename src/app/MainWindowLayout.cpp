// TFrmMain's controls: names, parents, bounds, captions, items, first state,
// fonts and the tab order, as the window was designed (client area 536 × 536).
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "app/CategoryTree.h"
#include "app/HintIcon.h"
#include "app/Myedit.h"
#include "app/Unibrisvane.h"

namespace brisvane {

namespace {

// "IPAPGothic" matches the metrics the layout was drawn for; where it is
// missing, fontconfig's Japanese sans takes over.
QFont WindowFont(int pixelSize, bool fixedPitch = false) {
  QFont font;
  if (fixedPitch) {
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
  } else {
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPixelSize(pixelSize);
  return font;
}

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const char* caption) {
  auto* label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
  label->move(left, top);
  label->adjustSize();  // a label sizes itself to its caption
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect bounds, int maxLength,
                    bool inputMethod) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setGeometry(bounds);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  // Japanese input for the keyword and brand; the others take plain text.
  edit->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
  return edit;
}

// A drop-down list takes wheel steps only while it has the focus, as a Windows
// one does: a wheel turned over it while typing elsewhere changes nothing.
class WheelNeedsFocus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      const auto* list = qobject_cast<QWidget*>(watched);
      if (list && !list->hasFocus()) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

QComboBox* MakeList(QWidget* parent, const char* name, QRect bounds,
                    std::initializer_list<const char*> items) {
  auto* list = Named(new QComboBox(parent), name);
  list->setFocusPolicy(Qt::StrongFocus);  // the wheel gives no focus either
  list->installEventFilter(new WheelNeedsFocus(list));
  list->setGeometry(bounds);
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
  if (list->count() > 0) list->setCurrentIndex(0);
  return list;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, QRect bounds, const char* caption) {
  auto* box = Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
  box->setGeometry(bounds);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect bounds, const char* caption) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  button->setGeometry(bounds);
  button->setAutoDefault(false);
  return button;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, QRect bounds, const QString& caption) {
  auto* group = Named(new QGroupBox(caption, parent), name);
  group->setGeometry(bounds);
  return group;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, QRect bounds, const char* caption,
                             int tag) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(QString::fromLatin1(caption));
  button->setGeometry(bounds);
  button->setAutoRaise(true);  // flat
  button->setFocusPolicy(Qt::NoFocus);
  button->setProperty("tag", tag);
  return button;
}

}  // namespace

void TFrmMain::BuildLayout() {
  setFont(WindowFont(12));
  setAutoFillBackground(true);

  // ---- search conditions ----
  grp01 = MakeGroup(this, "grp01", {8, 12, 249, 183}, QStringLiteral(" 商品データ絞り込み設定 "));
  lblWord = MakeLabel(grp01, "lblWord", 12, 24, "キーワード : ");
  txtWord = MakeEdit(grp01, "txtWord", {80, 20, 156, 20}, 30, true);
  lblBrand = MakeLabel(grp01, "lblBrand", 12, 50, "ブランド名 : ");
  txtBrand = MakeEdit(grp01, "txtBrand", {80, 46, 156, 20}, 30, true);
  lblPrice = MakeLabel(grp01, "lblPrice", 12, 76, "価格範囲 :");
  txtPriceMin = Named(new TMyEdit(7, 1, grp01), "txtPriceMin");
  txtPriceMin->setGeometry(80, 72, 72, 20);
  lblPriceBar = MakeLabel(grp01, "lblPriceBar", 155, 76, "-");
  txtPriceMax = Named(new TMyEdit(7, 2, grp01), "txtPriceMax");
  txtPriceMax->setGeometry(164, 72, 72, 20);
  lblShipping = MakeLabel(grp01, "lblShipping", 12, 102, "送料負担 :");
  cmbShipping = MakeList(grp01, "cmbShipping", {80, 98, 156, 20},
                         {"（指定なし）", "送料込み（出品者負担）", "着払い（購入者負担）"});
  lblItemStatus = MakeLabel(grp01, "lblItemStatus", 12, 128, "販売状況 :");
  cmbStatus = MakeList(grp01, "cmbStatus", {80, 124, 156, 20}, {"（指定なし）", "販売中", "売り切れ"});
  lblOrder = MakeLabel(grp01, "lblOrder", 12, 154, "出力順序 :");
  cmbOrder = MakeList(grp01, "cmbOrder", {80, 150, 156, 20},
                      {"おすすめ順", "価格の安い順", "価格の高い順", "出品の新しい順",
                       "いいね！の多い順"});

  // ---- item conditions: the all-box sits over the group's blank caption ----
  chkConditionAll = MakeCheck(this, "chkConditionAll", {20, 200, 156, 17}, " 商品状態の絞り込み設定");
  grp02 = MakeGroup(this, "grp02", {8, 202, 249, 81}, QString(20, QChar(0x3000)));
  chkConditionAll->setAutoFillBackground(true);
  chkConditionAll->raise();
  const char* const conditionCaptions[6] = {" 新品、未使用", " 未使用に近い", " 目立った傷等なし",
                                            " やや傷等あり", " 傷等あり", " 状態が悪い"};
  QCheckBox** conditionBoxes[6] = {&chkCondition1, &chkCondition2, &chkCondition3,
                                   &chkCondition4, &chkCondition5, &chkCondition6};
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = "chkCondition" + QByteArray::number(i + 1);
    const int left = i % 2 == 0 ? 12 : 138;
    const int top = 18 + 18 * (i / 2);
    *conditionBoxes[i] = MakeCheck(grp02, name.constData(), {left, top, 120, 17},
                                   conditionCaptions[i]);
  }

  // ---- other settings ----
  grp03 = MakeGroup(this, "grp03", {8, 290, 249, 148}, QStringLiteral(" その他設定 "));
  lblCount = MakeLabel(grp03, "lblCount", 12, 24, "分類毎の商品最大取得数 :  ");
  txtCount = Named(new TMyEdit(5, 0, grp03), "txtCount");
  txtCount->setGeometry(162, 20, 57, 20);
  Updown = Named(new TUpDown(grp03), "Updown");
  Updown->setGeometry(220, 19, 16, 20);
  chkSeller = MakeCheck(grp03, "chkSeller", {12, 48, 191, 17}, " 特定出品者から商品情報を取得");
  img01 = Named(new THintIcon(grp03), "img01");
  img01->setGeometry(219, 49, 17, 17);
  lblSeller = MakeLabel(grp03, "lblSeller", 12, 72, "出品者ID/URL : ");
  lblSeller->setEnabled(false);
  // No cutting limit: a pasted address longer than the seller rule's longest
  // (kSellerTextMaxLength) stays whole and the start refuses it.
  txtSeller = MakeEdit(grp03, "txtSeller", {103, 68, 133, 20}, 0, false);
  txtSeller->setEnabled(false);
  chkImgSave = MakeCheck(grp03, "chkImgSave", {12, 95, 129, 17}, " 商品画像を保存する");
  txtDirPath = MakeEdit(grp03, "txtDirPath", {12, 115, 196, 20}, 0, false);
  txtDirPath->setText(DefaultPhotoFolder());
  txtDirPath->setFont(WindowFont(12, true));
  txtDirPath->setEnabled(false);
  btnDirPath = MakeButton(grp03, "btnDirPath", {210, 115, 25, 20}, "...");
  btnDirPath->setEnabled(false);

  // ---- run buttons ----
  btnAction = MakeButton(this, "btnAction", {8, 446, 124, 28}, "取得開始 (&R)");
  btnClear = MakeButton(this, "btnClear", {133, 446, 124, 28}, "クリア (&N)");
  btnCancel = MakeButton(this, "btnCancel", {8, 474, 249, 28}, "キャンセル (&C)");
  btnCancel->setEnabled(false);

  // ---- category selector ----
  lblCtgr = MakeLabel(this, "lblCtgr", 271, 15, "大分類の指定 :");
  cmbCtgr = MakeList(this, "cmbCtgr", {269, 31, 259, 20}, {});
  cmbCtgr->setMaxVisibleItems(40);
  chkItem = MakeCheck(this, "chkItem", {269, 65, 121, 14}, " 全選択 / 全解除");
  spbCollapse = MakeSpeedButton(this, "spbCollapse", {497, 65, 15, 15}, "+", 2);
  spbExpand = MakeSpeedButton(this, "spbExpand", {513, 65, 15, 15}, "-", 1);
  TreeView = Named(new TCategoryTree(this), "TreeView");
  TreeView->setGeometry(269, 82, 259, 420);
  TreeView->setFont(WindowFont(13));

  // ---- status line and progress ----
  // Right-aligned with its right edge at 524: a longer text grows to the left.
  lblStatus = Named(new QLabel(QString(2, QChar(0x3000)), this), "lblStatus");
  lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblStatus->setGeometry(8, 505, 524 - 8, 13);
  prgBar = Named(new QProgressBar(this), "prgBar");
  prgBar->setGeometry(0, kClientHeight - 18, kClientWidth, 18);
  prgBar->setRange(0, 100);
  prgBar->setValue(0);
  prgBar->setTextVisible(false);

  // ---- maintenance (never shown) ----
  btnGetCategory = MakeButton(this, "btnGetCategory", {499, -1, 30, 18}, "ｶﾃ");
  btnGetBrand = MakeButton(this, "btnGetBrand", {468, -1, 30, 18}, "ﾌﾞﾗ");
  for (QPushButton* hidden : {btnGetCategory, btnGetBrand}) {
    hidden->setEnabled(false);
    hidden->setVisible(false);
  }

  const QList<QWidget*> order = TabOrder();
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QList<QWidget*> TFrmMain::TabOrder() const {
  return {txtWord,       txtBrand,      txtPriceMin,   txtPriceMax,   cmbShipping, cmbStatus,
          cmbOrder,      chkConditionAll, chkCondition1, chkCondition2, chkCondition3,
          chkCondition4, chkCondition5, chkCondition6, txtCount,      chkSeller,   txtSeller,
          Updown,        chkImgSave,    txtDirPath,    btnDirPath,    cmbCtgr,     chkItem,
          TreeView,      btnAction,     btnClear,      btnCancel,     prgBar,      btnGetCategory,
          btnGetBrand};
}

}  // namespace brisvane
