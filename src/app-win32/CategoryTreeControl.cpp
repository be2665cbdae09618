/*
 * Wraps a Win32 tree view whose nodes are addressed by their index in the list last given to
 * SetNodes; each item's lParam holds that index, so PositionOf can map a handle back to it.
 * m_images mirrors the state image the program last set on each node, and TakeUserToggles compares
 * it with what the tree now shows to turn whatever the tree did on a click or space key into a
 * plain check or clear. NoteClick or NoteSpace records the node the input was aimed at, and
 * TakeUserToggles reads and clears it. A fourth, partly checked state image is drawn into the
 * tree's image list when the list holds only three.
 */
#include "app-win32/CategoryTreeControl.h"

#include <algorithm>
#include <utility>

#include "app-win32/Win32Handles.h"
#include "platform/WideText.h"

namespace brisvane::win32 {

namespace {

// State image 1 is a clear box, 2 a checked one, 3 a partly checked one.
constexpr UINT kClearImage = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kPartlyImage = INDEXTOSTATEIMAGEMASK(3);

// Suspends a window's drawing for the scope, then draws it anew.
class RedrawPause {
 public:
  explicit RedrawPause(HWND window) : m_window(window) {
    SendMessageW(m_window, WM_SETREDRAW, FALSE, 0);
  }
  // Drawing is switched back on first, then the whole client area is invalidated and erased so
  // every change made during the pause is painted at once.
  ~RedrawPause() {
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
  }
  // Not copyable, so each pause re-enables drawing exactly once.
  RedrawPause(const RedrawPause&) = delete;
  RedrawPause& operator=(const RedrawPause&) = delete;

 private:
  HWND m_window;
};

}  // namespace

void CategoryTreeControl::Attach(HWND tree) {
  m_tree = tree;
  // The style bit is passed as both mask and value, so only that extended style is turned on.
  SendMessageW(m_tree, TVM_SETEXTENDEDSTYLE, TVS_EX_PARTIALCHECKBOXES, TVS_EX_PARTIALCHECKBOXES);
  EnsurePartlyImage();
}

// A tree that ignores the partly checked style has only the blank, clear and
// checked images: draw the fourth, a box with the grey mark, to match them.
void CategoryTreeControl::EnsurePartlyImage() {
  const auto images =
      reinterpret_cast<HIMAGELIST>(SendMessageW(m_tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
  // Any count other than three is left alone, so repeated calls add the image only once.
  if (!images || ImageList_GetImageCount(images) != 3) return;
  int width = 0;
  int height = 0;
  if (!ImageList_GetIconSize(images, &width, &height) || width <= 0 || height <= 0) return;
  ScreenDc screen;
  UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  // If either GDI object could not be made, nothing is added and the tree keeps its three images.
  if (!dc || !bitmap) return;
  {
    // The selection ends with this block, before the bitmap is handed to the image list.
    SelectedObject selected(dc.get(), bitmap.get());
    RECT whole{0, 0, width, height};
    FillRect(dc.get(), &whole, GetSysColorBrush(COLOR_WINDOW));
    // The box's place in its cell, as the tree draws its own (12 of 16).
    const int side = std::max(1, width * 3 / 4);
    // For a 16 by 16 cell: side is 12, the box spans 2 to 14 on both axes.
    RECT box{(width - side) / 2, (height - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    DrawFrameControl(dc.get(), &box, DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT);
  }
  // Pixels of the window colour become transparent; the new image lands at index 3, the one
  // kPartlyImage names.
  ImageList_AddMasked(images, bitmap.get(), GetSysColor(COLOR_WINDOW));
}

void CategoryTreeControl::SetNodes(const std::vector<TreeNodeInfo>& nodes) {
  RedrawPause pause(m_tree);
  EnsurePartlyImage();  // a tree may have made its images anew (a new DPI, theme)
  m_items.clear();
  m_images.clear();
  // The noted handle belonged to the items deleted below.
  m_noted = nullptr;
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_items.reserve(nodes.size());
  for (std::size_t position = 0; position < nodes.size(); ++position) {
    const TreeNodeInfo& node = nodes[position];
    std::wstring text = Utf8ToWide(node.caption);
    TVINSERTSTRUCTW insert{};
    // A negative parent, or one not before this node, puts the node at the root, so parents must
    // come before their children.
    insert.hParent = node.parent >= 0 && node.parent < static_cast<int>(position)
                         ? m_items[node.parent]
                         : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = text.data();
    insert.item.lParam = static_cast<LPARAM>(position);
    // Tree and m_images start out equal, so TakeUserToggles reports nothing until the tree's own
    // image changes.
    insert.item.state = kClearImage;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    auto* item = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    m_items.push_back(item);
    m_images.push_back(kClearImage);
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
  // A handle is accepted only when m_items at its stored position is that same handle.
  return Item(position) == item ? position : -1;
}

UINT CategoryTreeControl::ImageOf(HTREEITEM item) const {
  const auto state = static_cast<UINT>(
      SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
  // The mask drops the selection and expansion bits, leaving only the state image.
  return state & TVIS_STATEIMAGEMASK;
}

// Reads what the tree shows now, which after a user's toggle may differ from m_images until
// TakeUserToggles runs.
bool CategoryTreeControl::Checked(int position) const {
  HTREEITEM item = Item(position);
  return item && ImageOf(item) == kCheckedImage;
}

void CategoryTreeControl::SetImage(int position, UINT image) {
  HTREEITEM item = Item(position);
  if (!item) return;
  TVITEMW data{};
  data.mask = TVIF_STATE | TVIF_HANDLE;
  data.hItem = item;
  data.state = image;
  data.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  // The mirror is updated with the tree, keeping the two equal for TakeUserToggles.
  m_images[position] = image;
}

void CategoryTreeControl::SetChecked(int position, bool checked) {
  SetImage(position, checked ? kCheckedImage : kClearImage);
}

void CategoryTreeControl::SetPartlyChecked(int position, bool partly) {
  // A checked node keeps its mark; the image list is checked again because the tree may have
  // rebuilt it since Attach.
  if (Item(position) && m_images[position] != kCheckedImage) {
    if (partly) EnsurePartlyImage();
    SetImage(position, partly ? kPartlyImage : kClearImage);
  }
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
  // The node becomes the selected, current one.
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  if (!scrollToTop) return;
  // From the top down to the node: the tree may keep a scroll position its
  // expanding left behind (Wine's does) and refuse a first visible node above it.
  SendMessageW(m_tree, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
}

void CategoryTreeControl::NoteClick() {
  const DWORD where = GetMessagePos();
  TVHITTESTINFO hit{};
  // The packed coordinates are read as signed shorts, so 0xFFF6 gives -10 on a monitor left of the
  // primary one.
  hit.pt = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  ScreenToClient(m_tree, &hit.pt);
  const auto item = reinterpret_cast<HTREEITEM>(
      SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Only a hit on the check box counts; a click elsewhere clears the noted node.
  m_noted = (hit.flags & TVHT_ONITEMSTATEICON) ? item : nullptr;
}

void CategoryTreeControl::NoteSpace() {
  m_noted = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

std::vector<int> CategoryTreeControl::TakeUserToggles() {
  // The noted node is taken and cleared, so it applies to one call only.
  const int noted = PositionOf(std::exchange(m_noted, nullptr));
  std::vector<int> changed;
  for (int position = 0; position < NodeCount(); ++position) {
    const UINT before = m_images[position];
    const UINT now = ImageOf(m_items[position]);
    // Unchanged nodes are skipped, except the noted one still showing partly checked.
    if (now == before && !(position == noted && before == kPartlyImage)) continue;
    // The new mark is the opposite of what the program last set, whatever image the tree cycled
    // to: checked becomes clear, clear or partly becomes checked.
    SetChecked(position, before != kCheckedImage);
    changed.push_back(position);
  }
  return changed;
}

}  // namespace brisvane::win32
