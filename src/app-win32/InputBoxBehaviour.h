#pragma once
// What the window adds to the system's edit boxes and tree: a double-click
// selects the whole text of a text box, and entering a control sets the input
// method as designed (Japanese input open in hiragana, or closed). A box that
// takes digits takes full-width ones (typed through an input method or
// pasted) as ASCII digits.
#include <windows.h>

namespace brisvane::win32 {

enum class InputMethod { Hiragana, Closed };

void AddInputBehaviour(HWND control, InputMethod inputMethod, bool doubleClickSelectsAll,
                       bool takesDigits = false);

}  // namespace brisvane::win32
