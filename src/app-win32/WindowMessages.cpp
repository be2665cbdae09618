// The window's messages: the user's actions become the window rules'
// handlers, each guarded so that an exception reaches the standard box and
// the message loop goes on.
#include "app-win32/Win32WindowView.h"

#include <commctrl.h>

#include "ui/WindowRules.h"

namespace brisvane::win32 {

template <typename Fn>
void Win32WindowView::Handle(Fn&& handler) {
  if (m_rules) RunGuarded(m_rules->Prompts(), [&] { handler(*m_rules); });
}

LRESULT CALLBACK Win32WindowView::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32WindowView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE and after the view has let go of the window.
  if (!view || !view->m_window || view->m_window.get() != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return view->HandleMessage(message, wParam, lParam);
}

LRESULT Win32WindowView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = m_window.get();
  switch (message) {
    case WM_SHOWWINDOW:
      // The rules' after-show step runs once the window is on the screen.
      if (wParam && !m_shown) {
        m_shown = true;
        PostMessageW(window, WM_AFTER_SHOW, 0, 0);
      }
      break;
    case WM_AFTER_SHOW:
      Handle([](WindowRules& rules) { rules.AfterShow(); });
      return 0;
    case WM_APP_RUN_QUEUED:
      Handle([](WindowRules& rules) { rules.RunQueuedCalls(); });
      return 0;
    case WM_APP_TREE_MARKS:
      ApplyTreeToggles();
      return 0;
    case WM_COMMAND:
      if (lParam) {
        if (const auto id = ControlOfWindowId(LOWORD(wParam))) OnCommand(*id, HIWORD(wParam));
      }
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.hwndItem == Control(ControlId::img01) && m_hint) {
        m_hint->Draw(item);
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SETCURSOR:
      if (m_busy) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE: {
      bool mayClose = true;
      Handle([&](WindowRules& rules) { mayClose = rules.FormCloseQuery(); });
      // The window itself goes when the program lets go of it, after the rules.
      if (mayClose) {
        ShowWindow(window, SW_HIDE);
        PostQuitMessage(0);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32WindowView::OnCommand(ControlId id, UINT code) {
  using enum ControlId;
  if (code == EN_KILLFOCUS) {
    // Leaving the box for another control; not the window losing activation
    // (a message box, another program), after which the box has the focus again.
    if (id == txtCount && m_active) Handle([](WindowRules& rules) { rules.txtCountExit(); });
    return;
  }
  if (code == CBN_SELCHANGE) {
    if (id == cmbCtgr) Handle([](WindowRules& rules) { rules.cmbCtgrClick(); });
    return;
  }
  if (code == BN_CLICKED) Handle([id](WindowRules& rules) { rules.ControlClicked(id); });
}

LRESULT Win32WindowView::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == Control(ControlId::Updown) && header.code == UDN_DELTAPOS) {
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    const UpDownDirection direction =
        change.iDelta > 0 ? UpDownDirection::Up : UpDownDirection::Down;
    Handle([direction](WindowRules& rules) { rules.UpdownChangingEx(direction); });
    return 0;  // the arrows' own change is always allowed
  }
  if (header.hwndFrom == m_tree.Handle()) {
    // The tree toggles a check box on a click and on the space key; it has
    // done so once the messages of that input are through.
    const bool space = header.code == TVN_KEYDOWN &&
                       reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE;
    if (header.code == NM_CLICK || header.code == NM_DBLCLK || space) {
      if (space) {
        m_tree.NoteSpace();
      } else {
        m_tree.NoteClick();
      }
      PostMessageW(m_window.get(), WM_APP_TREE_MARKS, 0, 0);
    }
  }
  return 0;
}

void Win32WindowView::ApplyTreeToggles() {
  for (const int position : m_tree.TakeUserToggles()) {
    Handle([position](WindowRules& rules) { rules.TreeNodeToggled(position); });
  }
}

// A top-level window forgets its focused control when it is deactivated;
// give it back when the window becomes active again.
void Win32WindowView::OnActivate(bool active) {
  HWND window = m_window.get();
  m_active = active;
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus)) m_lastFocus = focus;
    return;
  }
  if (IsIconic(window)) return;
  if (m_lastFocus && IsWindow(m_lastFocus) && IsWindowEnabled(m_lastFocus)) {
    ::SetFocus(m_lastFocus);
  } else if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) {
    ::SetFocus(first);
  }
}

}  // namespace brisvane::win32
