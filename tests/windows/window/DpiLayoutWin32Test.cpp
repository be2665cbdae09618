// The Win32 window at the monitor's DPI (dpi_run.sh gives Wine its DPI and
// names it in BRISVANE_TEST_DPI): every bound is the designed 96-DPI one
// scaled, no control overlaps one it does not overlap in the design, no text
// is cut and the tree shows no horizontal scroll bar.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app-win32/Win32WindowView.h"
#include "platform/WideText.h"

namespace brisvane::win32 {
namespace {

UINT TestDpi() {
  const char* value = std::getenv("BRISVANE_TEST_DPI");
  return value ? static_cast<UINT>(std::stoi(value)) : 0;
}

RECT ClientRect(HWND main, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The designed rectangle at 96 DPI in the window's client coordinates; a
// label as large as its caption in the designed 12-pixel font.
RECT DesignedRect(const ControlSpec& spec, HFONT designFont) {
  POINT origin{0, 0};
  if (!spec.OnWindow()) origin = {Spec(spec.parent).left, Spec(spec.parent).top};
  RECT rect{origin.x + spec.left, origin.y + spec.top, 0, 0};
  SIZE size{spec.width, spec.height};
  if (spec.width == 0 && spec.height == 0) size = TextExtent(designFont, Utf8ToWide(spec.caption));
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  return rect;
}

class DpiLayout : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(TestDpi(), 0u) << "run through dpi_run.sh"; }
  Win32WindowView view;
  HWND main = view.Window();
  UINT dpi = TestDpi();
};

TEST_F(DpiLayout, BoundsAreTheDesignScaled) {
  ASSERT_EQ(view.Dpi(), dpi);
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, Scaled(kClientWidth, dpi));
  EXPECT_EQ(client.bottom, Scaled(kClientHeight, dpi));
  for (const ControlSpec& spec : ControlTable()) {
    SCOPED_TRACE(std::string(spec.name));
    const RECT rect = ClientRect(main, view.Control(spec.id));
    POINT origin{0, 0};
    if (!spec.OnWindow()) origin = {Spec(spec.parent).left, Spec(spec.parent).top};
    EXPECT_EQ(rect.left, Scaled(origin.x + spec.left, dpi));
    EXPECT_EQ(rect.top, Scaled(origin.y + spec.top, dpi));
    if (spec.width != 0 || spec.height != 0) {
      EXPECT_EQ(rect.right, Scaled(origin.x + spec.left + spec.width, dpi));
      EXPECT_EQ(rect.bottom, Scaled(origin.y + spec.top + spec.height, dpi));
    }
  }
  LOGFONTW font{};
  GetObjectW(
      reinterpret_cast<HFONT>(SendMessageW(view.Control(ControlId::txtWord), WM_GETFONT, 0, 0)),
      sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -Scaled(12, dpi));
}

// Moved to a monitor of another DPI: laid out again from the design, the
// frame at the place the system suggests.
TEST_F(DpiLayout, ANewDpiLaysTheWindowOutAgain) {
  const UINT other = dpi == 96 ? 144 : 96;
  RECT suggested{40, 30, 40 + 100, 30 + 100};
  SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(view.Dpi(), other);
  RECT frame{};
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 30);
  for (const ControlId id : {ControlId::txtWord, ControlId::TreeView, ControlId::prgBar}) {
    const ControlSpec& spec = Spec(id);
    const int left = spec.left + (spec.OnWindow() ? 0 : Spec(spec.parent).left);
    const RECT rect = ClientRect(main, view.Control(id));
    EXPECT_EQ(rect.left, Scaled(left, other)) << spec.name;
    EXPECT_EQ(rect.right, Scaled(left + spec.width, other)) << spec.name;
  }
  LOGFONTW font{};
  GetObjectW(
      reinterpret_cast<HFONT>(SendMessageW(view.Control(ControlId::txtWord), WM_GETFONT, 0, 0)),
      sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -Scaled(12, other));
}

TEST_F(DpiLayout, NothingOverlapsThatTheDesignKeepsApart) {
  HFONT designFont = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 VARIABLE_PITCH | FF_MODERN, L"ＭＳ Ｐゴシック");
  ASSERT_TRUE(designFont);
  const auto& table = ControlTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const ControlSpec& a = table[i];
      const ControlSpec& b = table[j];
      // A group holds its controls; a group's caption is a check box of its own.
      if (a.kind == ControlKind::Group || b.kind == ControlKind::Group) continue;
      if (!a.visible || !b.visible) continue;
      if (Overlap(DesignedRect(a, designFont), DesignedRect(b, designFont))) continue;
      EXPECT_FALSE(
          Overlap(ClientRect(main, view.Control(a.id)), ClientRect(main, view.Control(b.id))))
          << a.name << " and " << b.name;
    }
  }
  DeleteObject(designFont);
}

TEST_F(DpiLayout, CheckBoxTextsAreWhole) {
  const int box = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
  for (const ControlSpec& spec : ControlTable()) {
    if (spec.kind != ControlKind::Check) continue;
    SCOPED_TRACE(std::string(spec.name));
    HWND control = view.Control(spec.id);
    const SIZE text = TextExtent(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                                 Utf8ToWide(spec.caption));
    RECT rect{};
    GetClientRect(control, &rect);
    EXPECT_LE(box + text.cx, rect.right);
    EXPECT_LE(text.cy, rect.bottom);
  }
}

// The longest names of the deepest level, expanded: no horizontal scroll bar.
TEST_F(DpiLayout, TheTreeNeedsNoHorizontalScrollBar) {
  view.SetTreeNodes({{0, -1, " トップス", "11"},
                     {1, 0, " Tシャツ/カットソー(半袖/袖なし)", "119"},
                     {1, 0, " Tシャツ/カットソー(七分/長袖)", "120"},
                     {0, -1, " ジャケット/アウター", "17"},
                     {1, 3, " テーラードジャケット", "171"}});
  view.ExpandAll(true);
  HWND tree = view.Control(ControlId::TreeView);
  EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_HSCROLL);
  RECT text{};
  const HTREEITEM item = view.Tree().Item(1);
  std::memcpy(&text, &item, sizeof item);
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
  RECT client{};
  GetClientRect(tree, &client);
  EXPECT_LE(text.right, client.right);
  // The check box image fits its row.
  const auto images =
      reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
  int width = 0, height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images, &width, &height));
  EXPECT_LE(height, SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
}

}  // namespace
}  // namespace brisvane::win32
