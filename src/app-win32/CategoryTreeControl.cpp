#include "app-win32/CategoryTreeControl.h"

#include <algorithm>

#include "platform/WideText.h"

namespace brisvane::win32 {

namespace {

// State image 1 is a clear box, 2 a checked one.
constexpr UINT kClearImage = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);

// Suspends a window's drawing for the scope, then draws it anew.
class RedrawPause {
 public:
  explicit RedrawPause(HWND window) : m_window(window) {
    SendMessageW(m_window, WM_SETREDRAW, FALSE, 0);
  }
  ~RedrawPause() {
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
  }
  RedrawPause(const RedrawPause&) = delete;
  RedrawPause& operator=(const RedrawPause&) = delete;

 private:
  HWND m_window;
};

}  // namespace

void CategoryTreeControl::SetNodes(const std::vector<TreeNodeInfo>& nodes) {
  RedrawPause pause(m_tree);
  m_items.clear();
  m_marks.clear();
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_items.reserve(nodes.size());
  for (std::size_t position = 0; position < nodes.size(); ++position) {
    const TreeNodeInfo& node = nodes[position];
    std::wstring text = Utf8ToWide(node.caption);
    TVINSERTSTRUCTW insert{};
    insert.hParent = node.parent >= 0 && node.parent < static_cast<int>(position)
                         ? m_items[node.parent]
                         : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = text.data();
    insert.item.lParam = static_cast<LPARAM>(position);
    insert.item.state = kClearImage;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    auto* item = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    m_items.push_back(item);
    m_marks.push_back(false);
  }
}

HTREEITEM CategoryTreeControl::Item(int position) const {
  return position >= 0 && position < NodeCount() ? m_items[position] : nullptr;
}

int CategoryTreeControl::PositionOf(HTREEITEM item) const {
  if (!item) return -1;
  TVITEMW data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return -1;
  const auto position = static_cast<int>(data.lParam);
  return Item(position) == item ? position : -1;
}

bool CategoryTreeControl::MarkOf(HTREEITEM item) const {
  const auto state = static_cast<UINT>(
      SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
  // Anything but the clear box counts as checked.
  return (state & TVIS_STATEIMAGEMASK) != kClearImage;
}

bool CategoryTreeControl::Checked(int position) const {
  HTREEITEM item = Item(position);
  return item && MarkOf(item);
}

void CategoryTreeControl::SetChecked(int position, bool checked) {
  HTREEITEM item = Item(position);
  if (!item) return;
  TVITEMW data{};
  data.mask = TVIF_STATE | TVIF_HANDLE;
  data.hItem = item;
  data.state = checked ? kCheckedImage : kClearImage;
  data.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  m_marks[position] = checked;
}

void CategoryTreeControl::Expand(int position) {
  if (HTREEITEM item = Item(position)) {
    SendMessageW(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}

void CategoryTreeControl::ExpandAll(bool expand) {
  RedrawPause pause(m_tree);
  for (HTREEITEM item : m_items) {
    SendMessageW(m_tree, TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE,
                 reinterpret_cast<LPARAM>(item));
  }
}

void CategoryTreeControl::SetCurrent(int position, bool scrollToTop) {
  HTREEITEM item = Item(position);
  if (!item) return;
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  if (!scrollToTop) return;
  // From the top down to the node: the tree may keep a scroll position its
  // expanding left behind (Wine's does) and refuse a first visible node above it.
  SendMessageW(m_tree, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
}

std::vector<int> CategoryTreeControl::TakeUserToggles() {
  std::vector<int> changed;
  for (int position = 0; position < NodeCount(); ++position) {
    const bool now = MarkOf(m_items[position]);
    if (now != m_marks[position]) {
      m_marks[position] = now;
      changed.push_back(position);
    }
  }
  return changed;
}

}  // namespace brisvane::win32
