#pragma once
// The filter controls' rules: the count box with its arrows, the item-condition
// boxes and their all-box, the seller and photo options and the folder
// browser; and which handler a program's change of a check box runs.
#include "run/SearchConditions.h"
#include "ui/ControlTable.h"

namespace brisvane {

class CategoryRules;
class Prompter;
class WindowView;

class FilterRules {
 public:
  FilterRules(WindowView& view, Prompter& prompter, CategoryRules& categories)
      : m_view(view), m_prompter(prompter), m_categories(categories) {}

  // The confirmed count, 1 ... CountCeiling.
  int PerCategoryCount() const { return m_perCategoryCount; }
  // Confirms a count (1 ... CountCeiling) and shows it in the count box.
  void SetPerCategoryCount(int count);
  // The count box's text as a run takes it: a number as typed, anything else
  // CountCeiling (the box's exit handler has usually confined it already).
  int CountForRun() const;

  // Handlers.
  void txtCountExit();
  void UpdownChangingEx(UpDownDirection direction);
  void chkConditionAllClick();
  void chkConditionClick();
  void chkSellerClick();
  void chkImgSaveClick();
  void btnDirPathClick();

  // Sets a check box as a program's change of it would on a toolkit that
  // signals it: only when the mark changes, the box's own handler runs.
  void SetCheckRunningHandler(ControlId box, bool checked);
  // The handler of a check box that was clicked (or toggled); nothing for a
  // control that is not a check box with a handler.
  void BoxClicked(ControlId box);

 private:
  WindowView& m_view;
  Prompter& m_prompter;
  CategoryRules& m_categories;  // the select-all box is the selector's
  int m_perCategoryCount = CountCeiling;
};

}  // namespace brisvane
