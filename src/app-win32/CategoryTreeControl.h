#pragma once
// The category tree as a Win32 tree view with check boxes: nodes by their
// position in the tree's flat order, and the marks the user changed.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "run/SearchConditions.h"

namespace brisvane::win32 {

class CategoryTreeControl {
 public:
  void Attach(HWND tree) { m_tree = tree; }
  HWND Handle() const { return m_tree; }

  // Replaces every node: all clear and collapsed.
  void SetNodes(const std::vector<TreeNodeInfo>& nodes);
  int NodeCount() const { return static_cast<int>(m_items.size()); }
  HTREEITEM Item(int position) const;    // null outside the tree
  int PositionOf(HTREEITEM item) const;  // -1 for none

  bool Checked(int position) const;
  void SetChecked(int position, bool checked);
  void Expand(int position);
  void ExpandAll(bool expand);
  void SetCurrent(int position, bool scrollToTop);

  // The tree toggles a mark itself (a click on a check box, the space key);
  // this finds the marks that changed since the program last set or saw
  // them, in position order, and takes them as seen.
  std::vector<int> TakeUserToggles();

 private:
  bool MarkOf(HTREEITEM item) const;

  HWND m_tree = nullptr;
  std::vector<HTREEITEM> m_items;  // by position
  std::vector<bool> m_marks;       // as the program last set or saw them
};

}  // namespace brisvane::win32
