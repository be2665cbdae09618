#pragma once
// The window's controls as designed: names, kinds, parents, bounds, captions,
// list items, first states and tab order. Both windows (Qt and Win32) build
// their controls from this one table, and the window rules address controls
// by their ControlId.
#include <span>
#include <string_view>
#include <vector>

namespace brisvane {

enum class ControlId : int {
  grp01,
  lblWord,
  txtWord,
  lblBrand,
  txtBrand,
  lblPrice,
  txtPriceMin,
  lblPriceBar,
  txtPriceMax,
  lblShipping,
  cmbShipping,
  lblItemStatus,
  cmbStatus,
  lblOrder,
  cmbOrder,
  chkConditionAll,
  grp02,
  chkCondition1,
  chkCondition2,
  chkCondition3,
  chkCondition4,
  chkCondition5,
  chkCondition6,
  grp03,
  lblCount,
  txtCount,
  Updown,
  chkSeller,
  img01,
  lblSeller,
  txtSeller,
  chkImgSave,
  txtDirPath,
  btnDirPath,
  btnAction,
  btnClear,
  btnCancel,
  lblCtgr,
  cmbCtgr,
  chkItem,
  spbCollapse,
  spbExpand,
  TreeView,
  lblStatus,
  prgBar,
  btnGetCategory,
  btnGetBrand,
};
inline constexpr int kControlCount = static_cast<int>(ControlId::btnGetBrand) + 1;

enum class ControlKind {
  Group,
  Label,
  Edit,
  NumberEdit,
  List,
  Check,
  Button,
  SpeedButton,
  UpDown,
  HintIcon,
  Tree,
  StatusLabel,
  Progress,
};

// Client area of the window.
inline constexpr int kClientWidth = 536;
inline constexpr int kClientHeight = 536;

struct ControlSpec {
  ControlId id;
  std::string_view name;  // the control's name (object name on Qt)
  ControlKind kind;
  ControlId parent;  // == id: the window itself
  int left = 0, top = 0;
  int width = 0, height = 0;  // 0 × 0: a label that sizes itself to its caption
  std::string_view caption;   // UTF-8; none for lists (their items: ListItems)
  int maxLength = 0;          // edits: 0 means no limit
  bool enabled = true;
  bool visible = true;
  int tag = 0;               // speed buttons and number edits
  bool inputMethod = false;  // edits taking Japanese input (keyword, brand)
  bool fixedPitch = false;   // the photo folder box

  bool OnWindow() const { return parent == id; }
};

// Every control, parents before children.
std::span<const ControlSpec> ControlTable();
const ControlSpec& Spec(ControlId id);
// The list items of a drop-down list's spec: the search choices' labels for
// their lists, empty for cmbCtgr (filled at run time).
std::vector<std::string_view> ListItems(const ControlSpec& spec);
// The controls that take the focus, in tab order (the groups' children where
// the group stands in the window's order).
std::span<const ControlId> TabOrder();

// What a press of the count box's arrows (Updown) asks for.
enum class UpDownDirection { Up, Down };

// The six item-condition boxes, in order.
inline constexpr ControlId kConditionBoxes[6] = {
    ControlId::chkCondition1, ControlId::chkCondition2, ControlId::chkCondition3,
    ControlId::chkCondition4, ControlId::chkCondition5, ControlId::chkCondition6};

}  // namespace brisvane
