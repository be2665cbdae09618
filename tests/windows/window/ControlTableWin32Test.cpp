// The Win32 window against its control table, as it stands before the rules
// touch it: every control exists as the designed kind of common control, at
// its designed bounds within its designed parent, with its caption, items
// and first state, and the tab key walks the designed order.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app-win32/Win32WindowView.h"
#include "platform/WideText.h"

namespace brisvane::win32 {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A control's rectangle in the client coordinates of the main window.
RECT ClientRect(HWND main, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

class ControlTableWin32 : public ::testing::Test {
 protected:
  Win32WindowView view;
  HWND main = view.Window();
  HWND Of(ControlId id) const { return view.Control(id); }
};

TEST_F(ControlTableWin32, WindowFrame) {
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, kClientWidth);
  EXPECT_EQ(client.bottom, kClientHeight);
  RECT frame{};
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(TextOf(main), L"Brisvane");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(ControlTableWin32, EveryControlAsDesigned) {
  const std::map<ControlKind, std::wstring> classes = {
      {ControlKind::Group, L"Button"},
      {ControlKind::Label, L"Static"},
      {ControlKind::Edit, L"Edit"},
      {ControlKind::NumberEdit, L"Edit"},
      {ControlKind::List, L"ComboBox"},
      {ControlKind::Check, L"Button"},
      {ControlKind::Button, L"Button"},
      {ControlKind::SpeedButton, L"Button"},
      {ControlKind::UpDown, L"msctls_updown32"},
      {ControlKind::HintIcon, L"Static"},
      {ControlKind::Tree, L"SysTreeView32"},
      {ControlKind::StatusLabel, L"Static"},
      {ControlKind::Progress, L"msctls_progress32"}};
  for (const ControlSpec& spec : ControlTable()) {
    SCOPED_TRACE(std::string(spec.name));
    HWND control = Of(spec.id);
    ASSERT_TRUE(control);
    EXPECT_EQ(GetParent(control), main);
    EXPECT_EQ(ClassOf(control), classes.at(spec.kind));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));

    // Bounds relative to the designed parent: the window, or its group box.
    const RECT rect = ClientRect(main, control);
    POINT origin{0, 0};
    if (!spec.OnWindow()) {
      const RECT group = ClientRect(main, Of(spec.parent));
      origin = {group.left, group.top};
    }
    EXPECT_EQ(rect.left - origin.x, spec.left);
    EXPECT_EQ(rect.top - origin.y, spec.top);
    if (spec.width == 0 && spec.height == 0) {
      // Sized to the caption: as wide as its text in its font.
      const SIZE text = TextExtent(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                                   Utf8ToWide(spec.caption));
      EXPECT_EQ(rect.right - rect.left, text.cx);
      EXPECT_EQ(rect.bottom - rect.top, text.cy);
    } else {
      EXPECT_EQ(rect.right - rect.left, spec.width);
      EXPECT_EQ(rect.bottom - rect.top, spec.height);
    }

    // Caption or items.
    if (spec.kind == ControlKind::List) {
      const auto items = ListItems(spec);
      ASSERT_EQ(SendMessageW(control, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
      for (std::size_t i = 0; i < items.size(); ++i) {
        wchar_t item[128] = {};
        SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(WideToUtf8(item), items[i]);
      }
      EXPECT_EQ(SendMessageW(control, CB_GETCURSEL, 0, 0), items.empty() ? CB_ERR : 0);
      EXPECT_EQ(style & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    } else if (spec.id == ControlId::txtDirPath) {
      EXPECT_EQ(TextOf(control), L"C:\\");
    } else if (spec.kind != ControlKind::Tree && spec.kind != ControlKind::UpDown &&
               spec.kind != ControlKind::Progress) {
      EXPECT_EQ(WideToUtf8(TextOf(control)), spec.caption);
    }

    EXPECT_EQ(IsWindowEnabled(control) != FALSE, spec.enabled);
    EXPECT_EQ((style & WS_VISIBLE) != 0, spec.visible);
    if (spec.kind == ControlKind::Edit || spec.kind == ControlKind::NumberEdit) {
      const LRESULT limit = SendMessageW(control, EM_GETLIMITTEXT, 0, 0);
      if (spec.maxLength > 0) {
        EXPECT_EQ(limit, spec.maxLength);
      }
      EXPECT_EQ((style & ES_NUMBER) != 0, spec.kind == ControlKind::NumberEdit);
    }
    if (spec.kind == ControlKind::Group) {
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX));
    }
    if (spec.kind == ControlKind::Check) {
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    }
    if (spec.kind == ControlKind::Tree) {
      EXPECT_TRUE(style & TVS_CHECKBOXES);
    }
  }
  // The up-down arrows belong to no box.
  EXPECT_EQ(SendMessageW(Of(ControlId::Updown), UDM_GETBUDDY, 0, 0), 0);
  // The status line ends at 524 and grows to the left.
  EXPECT_EQ(ClientRect(main, Of(ControlId::lblStatus)).right, 524);
  EXPECT_TRUE(GetWindowLongPtrW(Of(ControlId::lblStatus), GWL_STYLE) & SS_RIGHT);
  // The progress bar fills the bottom 18 pixels.
  const RECT bar = ClientRect(main, Of(ControlId::prgBar));
  EXPECT_EQ(bar.bottom, kClientHeight);
  EXPECT_EQ(bar.bottom - bar.top, 18);
}

// A control of a group lies inside the group's frame, which stays whole.
TEST_F(ControlTableWin32, GroupsHoldTheirControlsInsideTheirFrames) {
  for (const ControlSpec& spec : ControlTable()) {
    if (spec.OnWindow() || Spec(spec.parent).kind != ControlKind::Group) continue;
    SCOPED_TRACE(std::string(spec.name));
    const RECT group = ClientRect(main, Of(spec.parent));
    const RECT rect = ClientRect(main, Of(spec.id));
    EXPECT_GT(rect.left, group.left + 1);
    EXPECT_LT(rect.right, group.right - 1);
    EXPECT_LT(rect.bottom, group.bottom - 1);
  }
}

TEST_F(ControlTableWin32, Fonts) {
  const LOGFONTW normal = FontOf(Of(ControlId::txtWord));
  EXPECT_STREQ(normal.lfFaceName, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(normal.lfHeight, -12);
  EXPECT_EQ(normal.lfCharSet, SHIFTJIS_CHARSET);
  const LOGFONTW fixed = FontOf(Of(ControlId::txtDirPath));
  EXPECT_STREQ(fixed.lfFaceName, L"ＭＳ ゴシック");
  EXPECT_EQ(fixed.lfHeight, -12);
  const LOGFONTW tree = FontOf(Of(ControlId::TreeView));
  EXPECT_EQ(tree.lfHeight, -13);
}

// The tab key walks the designed order over the controls that can take the
// focus now; the others keep their place in the z-order.
TEST_F(ControlTableWin32, TabOrder) {
  std::vector<ControlId> zOrder;
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    for (const ControlId id : TabOrder()) {
      if (Of(id) == child) zOrder.push_back(id);
    }
  }
  EXPECT_EQ(zOrder, std::vector<ControlId>(TabOrder().begin(), TabOrder().end()));

  std::vector<ControlId> expected;
  for (const ControlId id : TabOrder()) {
    HWND control = Of(id);
    const auto style = GetWindowLongPtrW(control, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && IsWindowEnabled(control))
      expected.push_back(id);
  }
  ASSERT_GT(expected.size(), 20u);
  std::vector<ControlId> walked;
  HWND at = Of(expected.front());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (const ControlSpec& spec : ControlTable()) {
      if (Of(spec.id) == at) walked.push_back(spec.id);
    }
    at = GetNextDlgTabItem(main, at, FALSE);
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(at, Of(expected.front()));  // and round again
}

// What the system's edit boxes do on their own, which the window relies on.
TEST_F(ControlTableWin32, EditBoxes) {
  HWND count = Of(ControlId::txtCount);
  SendMessageW(count, WM_CHAR, L'a', 0);
  SendMessageW(count, WM_CHAR, L'7', 0);
  EXPECT_EQ(TextOf(count), L"7");  // digits only

  // What an input method types: a full-width digit is the digit.
  SendMessageW(count, WM_CHAR, L'１', 0);
  EXPECT_EQ(TextOf(count), L"71");

  const auto paste = [this](HWND box, const std::wstring& pasted) {
    ASSERT_TRUE(OpenClipboard(main));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    ASSERT_TRUE(memory);
    std::copy_n(pasted.c_str(), pasted.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);  // the clipboard owns it now
    CloseClipboard();
    SendMessageW(box, WM_PASTE, 0, 0);
  };
  // A pasted text keeps its first line.
  HWND word = Of(ControlId::txtWord);
  paste(word, L"かばん\r\n二行目");
  EXPECT_EQ(TextOf(word), L"かばん");
  // A pasted price as an input method writes it is the price.
  paste(Of(ControlId::txtPriceMin), L"１,０００");
  EXPECT_EQ(TextOf(Of(ControlId::txtPriceMin)), L"1000");

  // A double-click selects the whole text of a text box.
  SetWindowTextW(word, L"bag red leather");
  SendMessageW(word, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(word, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  DWORD start = 0, end = 0;
  SendMessageW(word, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 15u);
}

}  // namespace
}  // namespace brisvane::win32
