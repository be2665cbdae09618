#include "ui/ControlTable.h"

#include <array>
#include <initializer_list>

#include "run/SearchChoices.h"

namespace brisvane {

namespace {

using enum ControlId;
using K = ControlKind;
namespace names = condition_names;

// Texts joined once at compile time and kept for the program's life: a
// caption made of a condition's name or a choice's label and the window's
// spacing around it.
template <std::size_t N>
struct JoinedText {
  std::array<char, N> chars{};
  constexpr std::string_view View() const { return {chars.data(), N}; }
};
// N: the parts' sizes added up.
template <std::size_t N>
constexpr JoinedText<N> Join(std::initializer_list<std::string_view> parts) {
  JoinedText<N> text;
  std::size_t at = 0;
  for (const std::string_view part : parts) {
    for (const char c : part) text.chars[at++] = c;
  }
  return text;
}
template <const std::string_view&... Parts>
inline constexpr auto kJoined = Join<(Parts.size() + ...)>({Parts...});
template <const std::string_view&... Parts>
inline constexpr std::string_view kCaption = kJoined<Parts...>.View();

constexpr std::string_view kLead = " ";           // a check box's text starts apart from its box
constexpr std::string_view kColon = " :";         // a label before its box
constexpr std::string_view kColonSpaced = " : ";  // ... with room after it
constexpr std::string_view kColonWide = " :  ";
// A condition box's caption. Its label is an element of the conditions'
// table, which a template argument may not name (not every compiler takes a
// subobject there), so it is joined from its value.
template <ItemCondition C>
inline constexpr auto kConditionJoined = [] {
  constexpr std::string_view label = kItemConditions[static_cast<std::size_t>(C)].label;
  return Join<kLead.size() + label.size()>({kLead, label});
}();
template <ItemCondition C>
inline constexpr std::string_view kConditionCaption = kConditionJoined<C>.View();

// Parents before children; a control whose parent is itself sits on the window.
constexpr ControlSpec kControls[] = {
    // ---- search conditions ----
    {grp01, "grp01", K::Group, grp01, 8, 12, 249, 183, " 商品データ絞り込み設定 "},
    {lblWord, "lblWord", K::Label, grp01, 12, 24, 0, 0, kCaption<names::kKeyword, kColonSpaced>},
    {txtWord, "txtWord", K::Edit, grp01, 80, 20, 156, 20, "", 30, true, true, 0, true},
    {lblBrand, "lblBrand", K::Label, grp01, 12, 50, 0, 0, kCaption<names::kBrand, kColonSpaced>},
    {txtBrand, "txtBrand", K::Edit, grp01, 80, 46, 156, 20, "", 30, true, true, 0, true},
    {lblPrice, "lblPrice", K::Label, grp01, 12, 76, 0, 0, kCaption<names::kPrice, kColon>},
    {txtPriceMin, "txtPriceMin", K::NumberEdit, grp01, 80, 72, 72, 20, "", 7, true, true, 1},
    {lblPriceBar, "lblPriceBar", K::Label, grp01, 155, 76, 0, 0, "-"},
    {txtPriceMax, "txtPriceMax", K::NumberEdit, grp01, 164, 72, 72, 20, "", 7, true, true, 2},
    {lblShipping, "lblShipping", K::Label, grp01, 12, 102, 0, 0,
     kCaption<names::kShipping, kColon>},
    {cmbShipping, "cmbShipping", K::List, grp01, 80, 98, 156, 20, ""},
    {lblItemStatus, "lblItemStatus", K::Label, grp01, 12, 128, 0, 0,
     kCaption<names::kSaleStatus, kColon>},
    {cmbStatus, "cmbStatus", K::List, grp01, 80, 124, 156, 20, ""},
    {lblOrder, "lblOrder", K::Label, grp01, 12, 154, 0, 0, kCaption<names::kOrder, kColon>},
    {cmbOrder, "cmbOrder", K::List, grp01, 80, 150, 156, 20, ""},

    // ---- item conditions: the all-box lies over the group's blank caption ----
    {chkConditionAll, "chkConditionAll", K::Check, chkConditionAll, 20, 200, 156, 17,
     " 商品状態の絞り込み設定"},
    {grp02, "grp02", K::Group, grp02, 8, 202, 249, 81,
     "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000"
     "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000"},
    // The right column ends inside the group's frame (a check box paints its
    // whole rectangle).
    {chkCondition1, "chkCondition1", K::Check, grp02, 12, 18, 120, 17,
     kConditionCaption<ItemCondition::New>},
    {chkCondition2, "chkCondition2", K::Check, grp02, 138, 18, 108, 17,
     kConditionCaption<ItemCondition::NearlyNew>},
    {chkCondition3, "chkCondition3", K::Check, grp02, 12, 36, 120, 17,
     kConditionCaption<ItemCondition::NoVisibleMarks>},
    {chkCondition4, "chkCondition4", K::Check, grp02, 138, 36, 108, 17,
     kConditionCaption<ItemCondition::SomeMarks>},
    {chkCondition5, "chkCondition5", K::Check, grp02, 12, 54, 120, 17,
     kConditionCaption<ItemCondition::Marks>},
    {chkCondition6, "chkCondition6", K::Check, grp02, 138, 54, 108, 17,
     kConditionCaption<ItemCondition::Poor>},

    // ---- other settings ----
    {grp03, "grp03", K::Group, grp03, 8, 290, 249, 148, " その他設定 "},
    {lblCount, "lblCount", K::Label, grp03, 12, 24, 0, 0, kCaption<names::kCount, kColonWide>},
    {txtCount, "txtCount", K::NumberEdit, grp03, 162, 20, 57, 20, "", 5},
    {Updown, "Updown", K::UpDown, grp03, 220, 19, 16, 20, ""},
    {chkSeller, "chkSeller", K::Check, grp03, 12, 48, 191, 17, " 特定出品者から商品情報を取得"},
    {img01, "img01", K::HintIcon, grp03, 219, 49, 17, 17, ""},
    {lblSeller, "lblSeller", K::Label, grp03, 12, 72, 0, 0, "出品者ID/URL : ", 0, false},
    // No cutting limit: a pasted address longer than the seller rule's longest
    // stays whole and the start refuses it.
    {txtSeller, "txtSeller", K::Edit, grp03, 103, 68, 133, 20, "", 0, false},
    {chkImgSave, "chkImgSave", K::Check, grp03, 12, 95, 129, 17, " 商品画像を保存する"},
    // Its text is the edition's default photo folder.
    {txtDirPath, "txtDirPath", K::Edit, grp03, 12, 115, 196, 20, "", 0, false, true, 0, false,
     true},
    {btnDirPath, "btnDirPath", K::Button, grp03, 210, 115, 25, 20, "...", 0, false},

    // ---- run buttons ----
    {btnAction, "btnAction", K::Button, btnAction, 8, 446, 124, 28, "取得開始 (&R)"},
    {btnClear, "btnClear", K::Button, btnClear, 133, 446, 124, 28, "クリア (&N)"},
    {btnCancel, "btnCancel", K::Button, btnCancel, 8, 474, 249, 28, "キャンセル (&C)", 0, false},

    // ---- category selector ----
    {lblCtgr, "lblCtgr", K::Label, lblCtgr, 271, 15, 0, 0, kCaption<names::kTopCategory, kColon>},
    {cmbCtgr, "cmbCtgr", K::List, cmbCtgr, 269, 31, 259, 20, ""},
    {chkItem, "chkItem", K::Check, chkItem, 269, 65, 121, 14, " 全選択 / 全解除"},
    {spbCollapse, "spbCollapse", K::SpeedButton, spbCollapse, 497, 65, 15, 15, "+", 0, true, true,
     2},
    {spbExpand, "spbExpand", K::SpeedButton, spbExpand, 513, 65, 15, 15, "-", 0, true, true, 1},
    {TreeView, "TreeView", K::Tree, TreeView, 269, 82, 259, 420, ""},

    // ---- status line and progress ----
    // Right-aligned with its right edge at 524: a longer text grows to the left.
    {lblStatus, "lblStatus", K::StatusLabel, lblStatus, 8, 505, 524 - 8, 13, "\u3000\u3000"},
    {prgBar, "prgBar", K::Progress, prgBar, 0, kClientHeight - 18, kClientWidth, 18, ""},

    // ---- maintenance (never shown) ----
    {btnGetCategory, "btnGetCategory", K::Button, btnGetCategory, 499, -1, 30, 18, "ｶﾃ", 0, false,
     false},
    {btnGetBrand, "btnGetBrand", K::Button, btnGetBrand, 468, -1, 30, 18, "ﾌﾞﾗ", 0, false, false},
};
static_assert(std::size(kControls) == kControlCount);

constexpr bool IndexedById() {
  for (int i = 0; i < kControlCount; ++i) {
    if (static_cast<int>(kControls[i].id) != i) return false;
  }
  return true;
}
static_assert(IndexedById(), "the table lists the controls in ControlId order");

constexpr ControlId kTabOrder[] = {
    txtWord,       txtBrand,        txtPriceMin,   txtPriceMax,   cmbShipping,    cmbStatus,
    cmbOrder,      chkConditionAll, chkCondition1, chkCondition2, chkCondition3,  chkCondition4,
    chkCondition5, chkCondition6,   txtCount,      chkSeller,     txtSeller,      Updown,
    chkImgSave,    txtDirPath,      btnDirPath,    cmbCtgr,       chkItem,        TreeView,
    btnAction,     btnClear,        btnCancel,     prgBar,        btnGetCategory, btnGetBrand};

}  // namespace

std::span<const ControlSpec> ControlTable() { return kControls; }

const ControlSpec& Spec(ControlId id) { return kControls[static_cast<int>(id)]; }

namespace {

template <class E>
std::vector<std::string_view> LabelsOf() {
  std::vector<std::string_view> labels;
  for (const Choice<E>& choice : Choices<E>()) labels.push_back(choice.label);
  return labels;
}

}  // namespace

std::vector<std::string_view> ListItems(const ControlSpec& spec) {
  switch (spec.id) {
    case cmbShipping:
      return LabelsOf<ShippingPayer>();
    case cmbStatus:
      return LabelsOf<SaleStatus>();
    case cmbOrder:
      return LabelsOf<ListOrder>();
    default:
      return {};
  }
}

std::span<const ControlId> TabOrder() { return kTabOrder; }

}  // namespace brisvane
