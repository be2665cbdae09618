#pragma once
// Answers a system message box the way a user would: waits for the box with
// a caption (of this or another process) to show, notes its default button
// and presses a button on it.
#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace brisvane::test {

struct SeenBox {
  bool found = false;
  int defaultButton = 0;
};

inline std::future<SeenBox> PressOnBox(const std::wstring& caption, int button) {
  return std::async(std::launch::async, [caption, button] {
    using namespace std::chrono_literals;
    SeenBox seen;
    for (int i = 0; i < 1000 && !seen.found; ++i) {
      // Shown only once the box has set itself up.
      HWND box = FindWindowW(L"#32770", caption.c_str());
      if (!box || !IsWindowVisible(box)) {
        std::this_thread::sleep_for(20ms);
        continue;
      }
      seen.found = true;
      for (const int id : {IDOK, IDYES, IDNO}) {
        HWND item = GetDlgItem(box, id);
        if (item && (GetWindowLongPtrW(item, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          seen.defaultButton = id;
        }
      }
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    }
    return seen;
  });
}

}  // namespace brisvane::test
