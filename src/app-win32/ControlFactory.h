#pragma once
// Makes the window's controls from the control table: one common control per
// entry, at its designed bounds, with its designed first state.
#include <windows.h>

#include <optional>
#include <string_view>

#include "ui/ControlTable.h"

namespace brisvane::win32 {

struct WindowFonts {
  HFONT normal = nullptr;  // every control but the two below
  HFONT fixed = nullptr;   // a control marked fixed-pitch
  HFONT tree = nullptr;    // the category tree
};

// The window ID a control gets: clear of IDOK and IDCANCEL, which the dialog
// keys (Enter, Esc) send to the window.
constexpr int ControlWindowId(ControlId id) { return 100 + static_cast<int>(id); }
std::optional<ControlId> ControlOfWindowId(int windowId);

// Creates the control on `window`. Controls of a group box are the window's
// own children too (a group box passes no notification on), placed at the
// group's position plus their designed offset, so that they lie where they
// were designed within the group.
// Bounds, fonts and sizes are the designed ones (at 96 DPI) scaled to `dpi`.
HWND CreateControl(const ControlSpec& spec, HWND window, POINT groupOrigin,
                   const WindowFonts& fonts, UINT dpi);
// Places a control made by CreateControl anew for another DPI, in its fonts.
void PlaceControl(const ControlSpec& spec, HWND control, POINT groupOrigin,
                  const WindowFonts& fonts, UINT dpi);

// The layout is designed at 96 DPI.
inline constexpr int kDesignDpi = 96;
int Scaled(int designed, UINT dpi);

// The size a text takes in a font (a label that sizes itself to its caption).
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace brisvane::win32
