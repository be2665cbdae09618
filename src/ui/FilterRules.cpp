/*
 * Carries out the filter controls' handlers on the window view. The count box keeps a confirmed
 * count in step with its text, and the condition boxes and their all-box follow each other. The
 * seller and photo boxes enable their fields. A change the program makes to a check box goes
 * through BoxClicked, so it runs the handler a click would.
 */
#include "ui/FilterRules.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "text/TextRoutines.h"
#include "ui/Prompter.h"
#include "ui/CategoryRules.h"
#include "ui/WindowView.h"

namespace brisvane {

using enum ControlId;

void FilterRules::txtCountExit() {
  // Text that is not a number becomes CountCeiling, and a number is clamped as a long long before
  // narrowing, so 0 gives 1 and a huge value gives CountCeiling without overflowing int.
  const auto typed = ParseInteger(DigitsToAscii(m_view.Text(txtCount)));
  SetPerCategoryCount(
      static_cast<int>(std::clamp<long long>(typed.value_or(CountCeiling), 1, CountCeiling)));
}

void FilterRules::SetPerCategoryCount(int count) {
  m_perCategoryCount = count;
  m_view.SetText(txtCount, std::to_string(count));
}

int FilterRules::CountForRun() const {
  const auto v = ParseInteger(Trim(m_view.Text(txtCount)));
  // Unlike the exit handler, this does not clamp: a typed 0 or negative number comes back as it
  // is, and only text that is no number or lies outside int becomes CountCeiling.
  if (!v || *v < INT_MIN || *v > INT_MAX) return CountCeiling;
  return static_cast<int>(*v);
}

void FilterRules::UpdownChangingEx(UpDownDirection direction) {
  // Taking the focus makes the count box run its exit handler first, so a
  // typed value is confirmed before the step.
  m_view.SetFocus(Updown);
  const int step = direction == UpDownDirection::Up ? 1 : -1;
  SetPerCategoryCount(std::clamp(m_perCategoryCount + step, 1, CountCeiling));
}

void FilterRules::chkConditionAllClick() {
  const bool all = m_view.Checked(chkConditionAll);
  for (ControlId box : kConditionBoxes) m_view.SetChecked(box, all);
}

void FilterRules::chkConditionClick() {
  bool all = true;
  for (ControlId box : kConditionBoxes) all = all && m_view.Checked(box);
  // The all-box is written only when its mark differs, so a matching box is left untouched.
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
  const auto folder =
      m_prompter.BrowseFolder("フォルダを指定して下さい。", m_view.Text(txtDirPath));
  // A cancelled or empty choice keeps the current folder text.
  if (!folder || folder->empty()) return;
  // Ends with one separator, as the default folder does.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  const bool ends = folder->ends_with('/') || folder->ends_with(separator);
  m_view.SetText(txtDirPath, ends ? *folder : *folder + separator);
}

void FilterRules::SetCheckRunningHandler(ControlId box, bool checked) {
  // An unchanged mark sets nothing and runs no handler, as a toolkit would signal nothing.
  if (m_view.Checked(box) == checked) return;
  m_view.SetChecked(box, checked);
  BoxClicked(box);
}

void FilterRules::BoxClicked(ControlId box) {
  switch (box) {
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
    case chkItem:
      m_categories.chkItemClick();
      break;
    default:
      break;
  }
}

}  // namespace brisvane
