/*
 * Wraps three shell calls for the window: the system question sound, flashing of the caption and
 * taskbar button, and opening a file with the program for its type after converting the UTF-8 path
 * to UTF-16.
 */
#include "app-win32/DesktopServices.h"

#include <shellapi.h>

#include "platform/WideText.h"

namespace brisvane::win32 {

void PlayQuestionSound() { MessageBeep(MB_ICONQUESTION); }

void FlashUntilActive(HWND window) {
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = window;
  // The flashing lasts until the window is brought to the foreground.
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  flash.uCount = 30;
  flash.dwTimeout = 700;
  FlashWindowEx(&flash);
}

bool OpenInShell(HWND window, const std::string& utf8Path) {
  const std::wstring path = Utf8ToWide(utf8Path);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values above 32 mean success.
  return result > 32;
}

}  // namespace brisvane::win32
