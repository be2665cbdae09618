/*
 * Draws img01 as a white circle with an orange outline and a bold orange question mark, and
 * attaches a system tool-tip to it. The constructor creates the mark's font and the tool-tip
 * pop-up, then registers the icon as the tool-tip's single tool, pointing it at m_text. SetText
 * replaces m_text and sends the tool again, so the pointer the tool-tip holds matches the new
 * buffer. When the tool-tip cannot be created, the constructor, SetText and SetActive skip every
 * tool-tip message, and only the drawing remains.
 */
#include "app-win32/HintIcon.h"

#include <commctrl.h>

#include "platform/WideText.h"

namespace brisvane::win32 {

namespace {

constexpr COLORREF kOrange = RGB(0xF0, 0x8C, 0x00);
// The hint shows at once and stays as long as the tool-tip control allows
// (its times are 16-bit signed: at most 32.767 s).
constexpr int kShowDelayMs = 1;
constexpr int kShowTimeMs = 32767;

TTTOOLINFOW ToolFor(HWND icon, wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes uId the icon's own handle, and TTF_SUBCLASS lets the tool-tip watch the
  // icon's mouse messages itself, so the window need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(icon);
  tool.uId = reinterpret_cast<UINT_PTR>(icon);
  tool.lpszText = text;
  return tool;
}

}  // namespace

HintIcon::HintIcon(HWND window, HWND icon)
    : m_icon(icon),
      m_mark(CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, L"Arial")),
      m_toolTip(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {
  if (!m_toolTip) return;
  TTTOOLINFOW tool = ToolFor(m_icon, m_text.data());
  SendMessageW(m_toolTip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(m_toolTip.get(), TTM_SETDELAYTIME, TTDT_INITIAL, kShowDelayMs);
  SendMessageW(m_toolTip.get(), TTM_SETDELAYTIME, TTDT_AUTOPOP, kShowTimeMs);
}

void HintIcon::SetText(const std::string& utf8) {
  m_text = Utf8ToWide(utf8);
  if (!m_toolTip) return;
  TTTOOLINFOW tool = ToolFor(m_icon, m_text.data());
  SendMessageW(m_toolTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void HintIcon::SetActive(bool active) {
  if (m_toolTip) SendMessageW(m_toolTip.get(), TTM_ACTIVATE, active, 0);
}

void HintIcon::Draw(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  const RECT& box = item.rcItem;
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  // A 16 × 16 face in the box's top-left corner, as the designed icon.
  const RECT face{box.left, box.top, box.left + 16, box.top + 16};
  UniqueBrush white(CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)));
  UniquePen orangePen(CreatePen(PS_SOLID, 1, kOrange));
  {
    // The old brush and pen go back at the end of this inner scope, so neither GDI object is still
    // selected when its owner deletes it at the end of Draw.
    SelectedObject brush(dc, white.get());
    SelectedObject pen(dc, orangePen.get());
    Ellipse(dc, face.left, face.top, face.right, face.bottom);
  }
  SelectedObject font(dc, m_mark.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kOrange);
  RECT text = face;
  DrawTextW(dc, L"?", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace brisvane::win32
