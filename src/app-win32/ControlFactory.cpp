#include "app-win32/ControlFactory.h"

#include <commctrl.h>

#include <string>

#include "app-win32/Win32Handles.h"
#include "platform/WideText.h"

namespace brisvane::win32 {

namespace {

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle = 0;
  bool tabStop = false;
};

WindowKind KindOf(const ControlSpec& spec) {
  switch (spec.kind) {
    // Clipped by the controls lying on it (they come first in the z-order).
    case ControlKind::Group:
      return {L"Button", BS_GROUPBOX | WS_CLIPSIBLINGS};
    case ControlKind::Label:
      return {L"Static", SS_LEFT | SS_NOPREFIX};
    case ControlKind::StatusLabel:
      return {L"Static", SS_RIGHT | SS_NOPREFIX};
    case ControlKind::Edit:
      return {L"Edit", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true};
    // Digits only, right-aligned: the system's edit style does the checking.
    case ControlKind::NumberEdit:
      return {L"Edit", ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true};
    case ControlKind::List:
      return {L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 0, true};
    case ControlKind::Check:
      return {L"Button", BS_AUTOCHECKBOX, 0, true};
    case ControlKind::Button:
      return {L"Button", BS_PUSHBUTTON, 0, true};
    // A speed button never takes the focus: no tab stop.
    case ControlKind::SpeedButton:
      return {L"Button", BS_PUSHBUTTON | BS_FLAT};
    // Attached to no box: it only reports which arrow was pressed.
    case ControlKind::UpDown:
      return {UPDOWN_CLASSW, UDS_ARROWKEYS, 0, true};
    case ControlKind::HintIcon:
      return {L"Static", SS_OWNERDRAW | SS_NOTIFY};
    case ControlKind::Tree:
      return {
          WC_TREEVIEWW,
          TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
          WS_EX_CLIENTEDGE, true};
    case ControlKind::Progress:
      return {PROGRESS_CLASSW, 0};
  }
  return {L"Static", 0};
}

// A drop-down list's height includes its open list; the closed box takes the
// designed height below.
constexpr int kDropDownHeight = 300;
constexpr int kCategoryListRows = 40;

// Makes the closed box of a drop-down list exactly the designed height. The
// item height read back need not be the one set (Wine adds 2), so the box is
// measured after each step.
void FitListHeight(HWND list, int height) {
  auto item = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int step = 0; step < 3; ++step) {
    RECT rect{};
    GetWindowRect(list, &rect);
    const int now = rect.bottom - rect.top;
    if (now == height || item + height - now <= 0) return;
    item += height - now;
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
  }
}

}  // namespace

std::optional<ControlId> ControlOfWindowId(int windowId) {
  const int index = windowId - ControlWindowId(ControlId{});
  if (index < 0 || index >= kControlCount) return std::nullopt;
  return static_cast<ControlId>(index);
}

SIZE TextExtent(HFONT font, std::wstring_view text) {
  ScreenDc dc;
  SelectedObject selected(dc.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size;
}

int Scaled(int designed, UINT dpi) { return MulDiv(designed, static_cast<int>(dpi), kDesignDpi); }

namespace {

HFONT FontOf(const ControlSpec& spec, const WindowFonts& fonts) {
  return spec.kind == ControlKind::Tree ? fonts.tree : spec.fixedPitch ? fonts.fixed : fonts.normal;
}

// The control's rectangle at `dpi`: the designed one scaled, a label as large
// as its caption in its (scaled) font.
RECT BoundsAt(const ControlSpec& spec, POINT groupOrigin, HFONT font, UINT dpi) {
  const int left = groupOrigin.x + spec.left;
  const int top = groupOrigin.y + spec.top;
  RECT bounds{Scaled(left, dpi), Scaled(top, dpi), 0, 0};
  if (spec.width == 0 && spec.height == 0) {
    const SIZE size = TextExtent(font, Utf8ToWide(spec.caption));
    bounds.right = bounds.left + size.cx;
    bounds.bottom = bounds.top + size.cy;
  } else {
    // Edges, not sizes, are scaled: controls that meet in the design meet
    // at every DPI.
    bounds.right = Scaled(left + spec.width, dpi);
    bounds.bottom = Scaled(top + spec.height, dpi);
  }
  return bounds;
}

// What follows the font and the size: a list's closed height, the tree's indent.
void FitToScale(const ControlSpec& spec, HWND control, const RECT& bounds, UINT dpi) {
  const int height = bounds.bottom - bounds.top;
  if (spec.kind == ControlKind::List) FitListHeight(control, height);
  // The arrows take the system's width when made; they get the designed one.
  if (spec.kind == ControlKind::UpDown) {
    SetWindowPos(control, nullptr, 0, 0, bounds.right - bounds.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (spec.kind == ControlKind::Tree) SendMessageW(control, TVM_SETINDENT, Scaled(15, dpi), 0);
}

}  // namespace

void PlaceControl(const ControlSpec& spec, HWND control, POINT groupOrigin,
                  const WindowFonts& fonts, UINT dpi) {
  HFONT font = FontOf(spec, fonts);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const RECT bounds = BoundsAt(spec, groupOrigin, font, dpi);
  const int height = bounds.bottom - bounds.top;
  const int placeHeight =
      spec.kind == ControlKind::List ? height + Scaled(kDropDownHeight, dpi) : height;
  SetWindowPos(control, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, placeHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  FitToScale(spec, control, bounds, dpi);
  InvalidateRect(control, nullptr, TRUE);
}

HWND CreateControl(const ControlSpec& spec, HWND window, POINT groupOrigin,
                   const WindowFonts& fonts, UINT dpi) {
  const WindowKind kind = KindOf(spec);
  const std::wstring caption =
      spec.kind == ControlKind::List ? std::wstring() : Utf8ToWide(spec.caption);
  HFONT font = FontOf(spec, fonts);

  const RECT bounds = BoundsAt(spec, groupOrigin, font, dpi);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const int createHeight =
      spec.kind == ControlKind::List ? height + Scaled(kDropDownHeight, dpi) : height;

  DWORD style = WS_CHILD | kind.style;
  if (spec.visible) style |= WS_VISIBLE;
  if (!spec.enabled) style |= WS_DISABLED;
  if (kind.tabStop) style |= WS_TABSTOP;
  HWND control = CreateWindowExW(
      kind.exStyle, kind.className, caption.c_str(), style, bounds.left, bounds.top, width,
      createHeight, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlWindowId(spec.id))),
      GetModuleHandleW(nullptr), nullptr);
  if (!control) return nullptr;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  switch (spec.kind) {
    case ControlKind::Edit:
    case ControlKind::NumberEdit:
      if (spec.maxLength > 0) SendMessageW(control, EM_SETLIMITTEXT, spec.maxLength, 0);
      break;
    case ControlKind::List:
      for (const auto item : ListItems(spec)) {
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
      }
      if (SendMessageW(control, CB_GETCOUNT, 0, 0) > 0) SendMessageW(control, CB_SETCURSEL, 0, 0);
      if (spec.id == ControlId::cmbCtgr)
        SendMessageW(control, CB_SETMINVISIBLE, kCategoryListRows, 0);
      break;
    case ControlKind::UpDown:
      // Its own range and position play no part in the count.
      SendMessageW(control, UDM_SETRANGE32, 3, 999);
      SendMessageW(control, UDM_SETPOS32, 0, 4);
      break;
    case ControlKind::Tree:
      // Check boxes are turned on after creation, as the tree control asks.
      SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | TVS_CHECKBOXES);
      break;
    default:
      break;
  }
  FitToScale(spec, control, bounds, dpi);
  return control;
}

}  // namespace brisvane::win32
