#pragma once
// The category tree as a Win32 tree view with check boxes: nodes by their
// position in the tree's flat order, and the marks the user changed. A box
// shows clear, checked or partly checked (a clear node with checked nodes
// below it); a user's click or space on a box checks it unless it was checked.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "run/SearchConditions.h"

namespace brisvane::win32 {

class CategoryTreeControl {
 public:
  // Takes the tree (with its check boxes on) and gives it a partly checked box.
  void Attach(HWND tree);
  HWND Handle() const { return m_tree; }

  // Replaces every node: all clear and collapsed.
  void SetNodes(const std::vector<TreeNodeInfo>& nodes);
  int NodeCount() const { return static_cast<int>(m_items.size()); }
  HTREEITEM Item(int position) const;    // null outside the tree
  int PositionOf(HTREEITEM item) const;  // -1 for none

  bool Checked(int position) const;
  void SetChecked(int position, bool checked);
  // Shows a clear node partly checked or clear; a checked node keeps its mark.
  void SetPartlyChecked(int position, bool partly);
  void Expand(int position);
  void ExpandAll(bool expand);
  void SetCurrent(int position, bool scrollToTop);

  // Notes the node a click (at the message's cursor position, when on a
  // box) or the space key (the current node) is meant for.
  void NoteClick();
  void NoteSpace();
  // The tree toggles a box itself (a click on it, the space key), through
  // its own cycle of images; this finds the boxes that changed since the
  // program last set them, and the noted node when its partly checked box
  // did not change (some trees keep that image on a click), in position
  // order, and sets each to checked (or clear when it was checked).
  std::vector<int> TakeUserToggles();

 private:
  UINT ImageOf(HTREEITEM item) const;
  void SetImage(int position, UINT image);
  void EnsurePartlyImage();

  HWND m_tree = nullptr;
  std::vector<HTREEITEM> m_items;  // by position
  std::vector<UINT> m_images;      // state images as the program last set them
  HTREEITEM m_noted = nullptr;     // the node the last input was meant for
};

}  // namespace brisvane::win32
