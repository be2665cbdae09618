/*
 * Subclasses an edit box or the tree with one window procedure whose behaviour is chosen by three
 * bit flags, stored as the subclass's reference data. On focus it opens or closes the input method
 * after the control's own handling. A double-click can widen the selection to the whole text, and
 * in a digit box full-width digits, typed or pasted, arrive as ASCII digits. The subclass removes
 * itself when the control is destroyed.
 */
#include "app-win32/InputBoxBehaviour.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <string>

#include "text/TextRoutines.h"
#include "platform/WideText.h"

namespace brisvane::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
// Bit flags combined in AddInputBehaviour and handed back to InputProc as its last argument.
constexpr DWORD_PTR kHiragana = 1;
constexpr DWORD_PTR kSelectAll = 2;
constexpr DWORD_PTR kDigits = 4;

// The clipboard's text, empty when it holds none.
std::wstring ClipboardText(HWND owner) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return {};
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = locked;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetInputMethod(HWND control, bool hiragana) {
  HIMC context = ImmGetContext(control);
  if (!context) return;  // no input method on this system
  ImmSetOpenStatus(context, hiragana);
  if (hiragana) {
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    // Native plus full-shape conversion is hiragana input; the sentence mode read just before is
    // kept as it was.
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
    case WM_CHAR:
      // The edit style refuses a full-width digit; the box takes it as its digit.
      if ((flags & kDigits) && wParam >= 0xFF10 && wParam <= 0xFF19) {
        // For example U+FF13 becomes L'0' + 3, the ASCII digit 3, which the edit's own handling
        // then accepts.
        return DefSubclassProc(control, message, L'0' + (wParam - 0xFF10), lParam);
      }
      break;
    case WM_PASTE:
      if (flags & kDigits) {
        // As the system's box pastes: up to the first line break.
        std::wstring pasted = ClipboardText(control);
        // find_first_of gives npos when there is no line break, and the min then keeps the whole
        // text.
        pasted.resize(std::min(pasted.find_first_of(L"\r\n"), pasted.size()));
        const std::wstring taken = Utf8ToWide(DigitsToAscii(WideToUtf8(pasted)));
        SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(taken.c_str()));
        // Returning here keeps the control's own paste from also inserting the unconverted text.
        return 0;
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

void AddInputBehaviour(HWND control, InputMethod inputMethod, bool doubleClickSelectsAll,
                       bool takesDigits) {
  DWORD_PTR flags = 0;
  if (takesDigits) flags |= kDigits;
  if (inputMethod == InputMethod::Hiragana) flags |= kHiragana;
  if (doubleClickSelectsAll) flags |= kSelectAll;
  SetWindowSubclass(control, InputProc, kSubclassId, flags);
}

}  // namespace brisvane::win32
