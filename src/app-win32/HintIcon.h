#pragma once
// img01: a small question-mark face that carries a tool-tip hint. The face is
// drawn by the program (no picture file to ship); the hint is the system's
// tool-tip control.
#include <windows.h>

#include <string>

#include "app-win32/Win32Handles.h"

namespace brisvane::win32 {

class HintIcon {
 public:
  // `icon`: the owner-drawn static of img01 on `window`.
  HintIcon(HWND window, HWND icon);

  void SetText(const std::string& utf8);
  void SetActive(bool active);
  HWND ToolTip() const { return m_toolTip.get(); }

  // WM_DRAWITEM of the icon.
  void Draw(const DRAWITEMSTRUCT& item) const;

 private:
  HWND m_icon;
  UniqueFont m_mark;       // the question mark
  UniqueWindow m_toolTip;  // a pop-up owned by the window
  std::wstring m_text;
};

}  // namespace brisvane::win32
