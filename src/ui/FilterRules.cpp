#include "ui/FilterRules.h"

#include <filesystem>

#include "text/TextRoutines.h"
#include "ui/Prompter.h"
#include "ui/CategoryRules.h"
#include "ui/WindowView.h"

namespace brisvane {

using enum ControlId;

void FilterRules::txtCountExit() {
  const auto typed = ParseInteger(DigitsToAscii(m_view.Text(txtCount)));
  long long n = typed ? *typed : CountCeiling;
  if (n < 1) {
    n = 1;
  } else if (n > CountCeiling) {
    n = CountCeiling;
  }
  m_perCategoryCount = static_cast<int>(n);
  m_view.SetText(txtCount, std::to_string(m_perCategoryCount));
}

void FilterRules::UpdownChangingEx(UpDownDirection direction) {
  // Taking the focus makes the count box run its exit handler first, so a
  // typed value is confirmed before the step.
  m_view.SetFocus(Updown);
  if (direction == UpDownDirection::Up) {
    if (m_perCategoryCount < CountCeiling) ++m_perCategoryCount;
  } else {
    if (m_perCategoryCount > 1) --m_perCategoryCount;
  }
  m_view.SetText(txtCount, std::to_string(m_perCategoryCount));
}

void FilterRules::chkConditionAllClick() {
  const bool all = m_view.Checked(chkConditionAll);
  for (ControlId box : kConditionBoxes) m_view.SetChecked(box, all);
}

void FilterRules::chkConditionClick() {
  bool all = true;
  for (ControlId box : kConditionBoxes) all = all && m_view.Checked(box);
  if (all != m_view.Checked(chkConditionAll)) m_view.SetChecked(chkConditionAll, all);
}

void FilterRules::chkSellerClick() {
  const bool on = m_view.Checked(chkSeller);
  m_view.SetEnabled(txtSeller, on);
  m_view.SetEnabled(lblSeller, on);
}

void FilterRules::chkImgSaveClick() {
  const bool on = m_view.Checked(chkImgSave);
  m_view.SetEnabled(txtDirPath, on);
  m_view.SetEnabled(btnDirPath, on);
}

void FilterRules::btnDirPathClick() {
  const auto folder = m_prompter.BrowseFolder("フォルダを指定して下さい。");
  if (!folder || folder->empty()) return;
  // Ends with one separator, as the default folder does.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  const bool ends = folder->ends_with('/') || folder->ends_with(separator);
  m_view.SetText(txtDirPath, ends ? *folder : *folder + separator);
}

void FilterRules::SetCheckRunningHandler(ControlId box, bool checked) {
  if (m_view.Checked(box) == checked) return;
  m_view.SetChecked(box, checked);
  BoxClicked(box);
}

bool FilterRules::BoxClicked(ControlId box) {
  switch (box) {
    case chkConditionAll:
      chkConditionAllClick();
      return true;
    case chkCondition1:
    case chkCondition2:
    case chkCondition3:
    case chkCondition4:
    case chkCondition5:
    case chkCondition6:
      chkConditionClick();
      return true;
    case chkSeller:
      chkSellerClick();
      return true;
    case chkImgSave:
      chkImgSaveClick();
      return true;
    case chkItem:
      m_categories.chkItemClick();
      return true;
    default:
      return false;
  }
}

}  // namespace brisvane
