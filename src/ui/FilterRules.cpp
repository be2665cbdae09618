// The filter controls' rules: the count box with its arrows, the item-condition
// boxes and their all-box, the seller and photo options, the folder browser;
// and which handler a click of any check box or button runs.
#include <filesystem>

#include "text/TextRoutines.h"
#include "ui/Prompter.h"
#include "ui/WindowRules.h"
#include "ui/WindowView.h"

namespace brisvane {

using enum ControlId;

void WindowRules::txtCountExit() {
  const auto typed = ParseInteger(DigitsToAscii(m_view.Text(txtCount)));
  long long n = typed ? *typed : CountCeiling;
  if (n < 1) {
    n = 1;
  } else if (n > CountCeiling) {
    n = CountCeiling;
  }
  PerCategoryCount = static_cast<int>(n);
  m_view.SetText(txtCount, std::to_string(PerCategoryCount));
}

void WindowRules::UpdownChangingEx(UpDownDirection direction) {
  // Taking the focus makes the count box run its exit handler first, so a
  // typed value is confirmed before the step.
  m_view.SetFocus(Updown);
  if (direction == UpDownDirection::Up) {
    if (PerCategoryCount < CountCeiling) ++PerCategoryCount;
  } else {
    if (PerCategoryCount > 1) --PerCategoryCount;
  }
  m_view.SetText(txtCount, std::to_string(PerCategoryCount));
}

void WindowRules::chkConditionAllClick() {
  const bool all = m_view.Checked(chkConditionAll);
  for (ControlId box : kConditionBoxes) m_view.SetChecked(box, all);
}

void WindowRules::chkConditionClick() {
  bool all = true;
  for (ControlId box : kConditionBoxes) all = all && m_view.Checked(box);
  if (all != m_view.Checked(chkConditionAll)) m_view.SetChecked(chkConditionAll, all);
}

void WindowRules::chkSellerClick() {
  const bool on = m_view.Checked(chkSeller);
  m_view.SetEnabled(txtSeller, on);
  m_view.SetEnabled(lblSeller, on);
}

void WindowRules::chkImgSaveClick() {
  const bool on = m_view.Checked(chkImgSave);
  m_view.SetEnabled(txtDirPath, on);
  m_view.SetEnabled(btnDirPath, on);
}

void WindowRules::btnDirPathClick() {
  const auto folder = m_prompter.BrowseFolder("フォルダを指定して下さい。");
  if (!folder || folder->empty()) return;
  // Ends with one separator, as the default folder does.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  const bool ends = folder->ends_with('/') || folder->ends_with(separator);
  m_view.SetText(txtDirPath, ends ? *folder : *folder + separator);
}

void WindowRules::SetCheckRunningHandler(ControlId box, bool checked) {
  if (m_view.Checked(box) == checked) return;
  m_view.SetChecked(box, checked);
  ControlClicked(box);
}

void WindowRules::ControlClicked(ControlId id) {
  switch (id) {
    case chkConditionAll:
      chkConditionAllClick();
      break;
    case chkCondition1:
    case chkCondition2:
    case chkCondition3:
    case chkCondition4:
    case chkCondition5:
    case chkCondition6:
      chkConditionClick();
      break;
    case chkSeller:
      chkSellerClick();
      break;
    case chkImgSave:
      chkImgSaveClick();
      break;
    case btnDirPath:
      btnDirPathClick();
      break;
    case chkItem:
      chkItemClick();
      break;
    case spbCollapse:
    case spbExpand:
      spbButtonClick(id);
      break;
    case btnAction:
      btnActionClick();
      break;
    case btnClear:
      btnClearClick();
      break;
    case btnCancel:
      btnCancelClick();
      break;
    case btnGetCategory:
      btnGetCategoryClick();
      break;
    case btnGetBrand:
      btnGetBrandClick();
      break;
    default:
      break;
  }
}

}  // namespace brisvane
