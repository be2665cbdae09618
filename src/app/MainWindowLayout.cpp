// QtWindowView's widgets, built from the control table, with the touches only Qt
// needs: fonts, the focus-only wheel on lists, flat speed buttons, the status
// line's alignment.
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

#include "app/CategoryTreeControl.h"
#include "app/HintIcon.h"
#include "app/NumberEdit.h"
#include "app/QtWindowView.h"

namespace brisvane {

namespace {

// "IPAPGothic" matches the metrics the layout was drawn for; where it is
// missing, fontconfig's Japanese sans takes over.
QFont WindowFont(int pixelSize, bool fixedPitch = false) {
  QFont font;
  // The fixed-pitch face serves the boxes whose spec asks for it; the style hint picks a fallback
  // of the same kind when neither listed family is found.
  if (fixedPitch) {
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
  } else {
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
  }
  // A pixel size, not a point size, keeps the text at the drawn layout's size whatever the
  // screen's dots per inch.
  font.setPixelSize(pixelSize);
  return font;
}

QString Caption(const ControlSpec& spec) {
  // The length is passed with the data, so the caption needs no terminating null.
  return QString::fromUtf8(spec.caption.data(), static_cast<qsizetype>(spec.caption.size()));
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
      // Returning true swallows the wheel step, so an unfocused list keeps its current entry; a
      // focused one steps as usual.
      if (list && !list->hasFocus()) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

QWidget* MakeEdit(QWidget* parent, const ControlSpec& spec) {
  auto* edit = new QLineEdit(parent);
  // A zero or negative length leaves Qt's default limit in place.
  if (spec.maxLength > 0) edit->setMaxLength(spec.maxLength);
  // Japanese input for the keyword and brand; the others take plain text.
  edit->setAttribute(Qt::WA_InputMethodEnabled, spec.inputMethod);
  if (spec.fixedPitch) edit->setFont(WindowFont(12, true));
  return edit;
}

QWidget* MakeList(QWidget* parent, const ControlSpec& spec) {
  auto* list = new QComboBox(parent);
  list->setFocusPolicy(Qt::StrongFocus);  // the wheel gives no focus either
  // The filter is parented to the list, so it is destroyed with it.
  list->installEventFilter(new WheelNeedsFocus(list));
  for (std::string_view item : ListItems(spec)) {
    list->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  }
  // Starts on the first entry; an empty list keeps index -1.
  if (list->count() > 0) list->setCurrentIndex(0);
  // The category list shows up to 40 entries before it scrolls.
  if (spec.id == ControlId::cmbCtgr) list->setMaxVisibleItems(40);
  return list;
}

QWidget* MakeButton(QWidget* parent, const ControlSpec& spec) {
  auto* button = new QPushButton(Caption(spec), parent);
  // With autoDefault off, focusing the button does not make it the one Enter presses.
  button->setAutoDefault(false);
  return button;
}

QWidget* MakeSpeedButton(QWidget* parent, const ControlSpec& spec) {
  auto* button = new QToolButton(parent);
  button->setText(Caption(spec));
  button->setAutoRaise(true);  // flat
  // A click on it leaves the focus in the control that had it.
  button->setFocusPolicy(Qt::NoFocus);
  // The spec's tag is kept as a dynamic property, readable from the button later.
  button->setProperty("tag", spec.tag);
  return button;
}

QWidget* MakeStatusLabel(QWidget* parent, const ControlSpec& spec) {
  // Right-aligned: a longer text grows to the left.
  auto* label = new QLabel(Caption(spec), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QWidget* MakeProgress(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  // Range 0 to 100, starting empty, with no text drawn over the bar.
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

// One widget per control kind; a kind with no case falls through to a plain empty QWidget, so the
// caller always gets something to place.
QWidget* MakeWidget(QWidget* parent, const ControlSpec& spec) {
  switch (spec.kind) {
    case ControlKind::Group:
      return new QGroupBox(Caption(spec), parent);
    case ControlKind::Label:
      return new QLabel(Caption(spec), parent);
    case ControlKind::Edit:
      return MakeEdit(parent, spec);
    case ControlKind::NumberEdit:
      // The number box takes its length limit and tag straight from the spec.
      return new NumberEdit(spec.maxLength, spec.tag, parent);
    case ControlKind::List:
      return MakeList(parent, spec);
    case ControlKind::Check:
      return new QCheckBox(Caption(spec), parent);
    case ControlKind::Button:
      return MakeButton(parent, spec);
    case ControlKind::SpeedButton:
      return MakeSpeedButton(parent, spec);
    case ControlKind::UpDown:
      return new UpDownArrows(parent);
    case ControlKind::HintIcon:
      return new HintIcon(parent);
    case ControlKind::Tree: {
      auto* tree = new CategoryTreeControl(parent);
      // The tree gets 13-pixel text, one size above the window's 12.
      tree->setFont(WindowFont(13));
      return tree;
    }
    case ControlKind::StatusLabel:
      return MakeStatusLabel(parent, spec);
    case ControlKind::Progress:
      return MakeProgress(parent);
  }
  return new QWidget(parent);
}

// Casts the table's widget for the id to the member's type without a check, so the member's type
// must match the kind MakeWidget built for that id.
template <typename T>
void Bind(T*& member, const QtWindowView& window, ControlId id) {
  member = static_cast<T*>(window.Widget(id));
}

}  // namespace

void QtWindowView::BuildLayout() {
  // Window-wide 12-pixel font; children inherit it unless given their own, as the tree and
  // fixed-pitch boxes are.
  setFont(WindowFont(12));
  setAutoFillBackground(true);

  for (const ControlSpec& spec : ControlTable()) {
    // A child's parent is found through Widget(spec.parent), so every parent must come earlier in
    // the table than its children.
    QWidget* parent = spec.OnWindow() ? this : Widget(spec.parent);
    QWidget* widget = MakeWidget(parent, spec);
    widget->setObjectName(
        QString::fromLatin1(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
    // A zero width and height mean size to content: the widget is placed, then sized to its own
    // hint.
    if (spec.width == 0 && spec.height == 0) {
      widget->move(spec.left, spec.top);
      widget->adjustSize();  // a label sizes itself to its caption
    } else {
      widget->setGeometry(spec.left, spec.top, spec.width, spec.height);
    }
    if (!spec.enabled) widget->setEnabled(false);
    if (!spec.visible) widget->setVisible(false);
    // Stored at the id's numeric value, which is how Widget(id) finds it again.
    m_widgets[static_cast<std::size_t>(spec.id)] = widget;
  }

  // The named members are set only after every widget in the table exists.
  Bind(grp01, *this, ControlId::grp01);
  Bind(lblWord, *this, ControlId::lblWord);
  Bind(txtWord, *this, ControlId::txtWord);
  Bind(lblBrand, *this, ControlId::lblBrand);
  Bind(txtBrand, *this, ControlId::txtBrand);
  Bind(lblPrice, *this, ControlId::lblPrice);
  Bind(txtPriceMin, *this, ControlId::txtPriceMin);
  Bind(lblPriceBar, *this, ControlId::lblPriceBar);
  Bind(txtPriceMax, *this, ControlId::txtPriceMax);
  Bind(lblShipping, *this, ControlId::lblShipping);
  Bind(cmbShipping, *this, ControlId::cmbShipping);
  Bind(lblItemStatus, *this, ControlId::lblItemStatus);
  Bind(cmbStatus, *this, ControlId::cmbStatus);
  Bind(lblOrder, *this, ControlId::lblOrder);
  Bind(cmbOrder, *this, ControlId::cmbOrder);
  Bind(chkConditionAll, *this, ControlId::chkConditionAll);
  Bind(grp02, *this, ControlId::grp02);
  Bind(chkCondition1, *this, ControlId::chkCondition1);
  Bind(chkCondition2, *this, ControlId::chkCondition2);
  Bind(chkCondition3, *this, ControlId::chkCondition3);
  Bind(chkCondition4, *this, ControlId::chkCondition4);
  Bind(chkCondition5, *this, ControlId::chkCondition5);
  Bind(chkCondition6, *this, ControlId::chkCondition6);
  Bind(grp03, *this, ControlId::grp03);
  Bind(lblCount, *this, ControlId::lblCount);
  Bind(txtCount, *this, ControlId::txtCount);
  Bind(Updown, *this, ControlId::Updown);
  Bind(chkSeller, *this, ControlId::chkSeller);
  Bind(img01, *this, ControlId::img01);
  Bind(lblSeller, *this, ControlId::lblSeller);
  Bind(txtSeller, *this, ControlId::txtSeller);
  Bind(chkImgSave, *this, ControlId::chkImgSave);
  Bind(txtDirPath, *this, ControlId::txtDirPath);
  Bind(btnDirPath, *this, ControlId::btnDirPath);
  Bind(btnAction, *this, ControlId::btnAction);
  Bind(btnClear, *this, ControlId::btnClear);
  Bind(btnCancel, *this, ControlId::btnCancel);
  Bind(lblCtgr, *this, ControlId::lblCtgr);
  Bind(cmbCtgr, *this, ControlId::cmbCtgr);
  Bind(chkItem, *this, ControlId::chkItem);
  Bind(spbCollapse, *this, ControlId::spbCollapse);
  Bind(spbExpand, *this, ControlId::spbExpand);
  Bind(TreeView, *this, ControlId::TreeView);
  Bind(lblStatus, *this, ControlId::lblStatus);
  Bind(prgBar, *this, ControlId::prgBar);
  Bind(btnGetCategory, *this, ControlId::btnGetCategory);
  Bind(btnGetBrand, *this, ControlId::btnGetBrand);

  // The all-box lies over the group's blank caption.
  chkConditionAll->setAutoFillBackground(true);
  // raise() lifts the box above its sibling widgets, and the filled background covers whatever
  // lies beneath it.
  chkConditionAll->raise();
  txtDirPath->setText(QString::fromStdString(DefaultPhotoFolder()));

  const QList<QWidget*> order = TabOrder();
  // Chains each widget to the next, so Tab follows TabOrder() exactly; a list of one or none sets
  // nothing.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QList<QWidget*> QtWindowView::TabOrder() const {
  QList<QWidget*> order;
  // The qualified name calls the free function that lists ids, not this member; each id is mapped
  // to this window's widget.
  for (ControlId id : brisvane::TabOrder()) order << Widget(id);
  return order;
}

}  // namespace brisvane
