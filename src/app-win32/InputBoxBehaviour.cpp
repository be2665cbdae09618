#include "app-win32/InputBoxBehaviour.h"

#include <commctrl.h>
#include <imm.h>

namespace brisvane::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr DWORD_PTR kHiragana = 1;
constexpr DWORD_PTR kSelectAll = 2;

void SetInputMethod(HWND control, bool hiragana) {
  HIMC context = ImmGetContext(control);
  if (!context) return;  // no input method on this system
  ImmSetOpenStatus(context, hiragana);
  if (hiragana) {
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, sentence);
  }
  ImmReleaseContext(control, context);
}

LRESULT CALLBACK InputProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR flags) {
  switch (message) {
    case WM_SETFOCUS: {
      // After the control's own handling, which may set the input method itself.
      const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
      SetInputMethod(control, (flags & kHiragana) != 0);
      return result;
    }
    case WM_LBUTTONDBLCLK:
      if (flags & kSelectAll) {
        const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
        SendMessageW(control, EM_SETSEL, 0, -1);
        return result;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, InputProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void AddInputBehaviour(HWND control, InputMethod inputMethod, bool doubleClickSelectsAll) {
  DWORD_PTR flags = 0;
  if (inputMethod == InputMethod::Hiragana) flags |= kHiragana;
  if (doubleClickSelectsAll) flags |= kSelectAll;
  SetWindowSubclass(control, InputProc, kSubclassId, flags);
}

}  // namespace brisvane::win32
