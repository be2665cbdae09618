// The system's message boxes as the prompter asks for them: the buttons and
// the default one, answered the way a user would press them. (Wine's boxes
// leave MB_TOPMOST aside, so top-most is not looked at here.)
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "app-win32/Win32Prompter.h"
#include "platform/WideText.h"

namespace brisvane::win32 {
namespace {

using namespace std::chrono_literals;

struct SeenBox {
  bool found = false;
  int defaultButton = 0;
};

// Waits for the message box captioned `caption`, notes how it looks and
// presses `button` on it.
std::future<SeenBox> PressOnBox(const std::wstring& caption, int button) {
  return std::async(std::launch::async, [caption, button] {
    SeenBox seen;
    for (int i = 0; i < 500 && !seen.found; ++i) {
      // Shown only once the box has set itself up.
      HWND box = FindWindowW(L"#32770", caption.c_str());
      if (!box || !IsWindowVisible(box)) {
        std::this_thread::sleep_for(20ms);
        continue;
      }
      seen.found = true;
      for (const int button : {IDOK, IDYES, IDNO}) {
        HWND item = GetDlgItem(box, button);
        if (item && (GetWindowLongPtrW(item, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          seen.defaultButton = button;
        }
      }
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    }
    return seen;
  });
}

TEST(Win32Prompter, MessageBoxes) {
  struct Case {
    PromptButtons buttons;
    PromptAnswer defaultAnswer;
    bool topMost;
    int press;
    int expectedDefault;
    PromptAnswer expected;
  };
  const Case cases[] = {
      {PromptButtons::YesNo, PromptAnswer::No, true, IDYES, IDNO, PromptAnswer::Yes},
      {PromptButtons::YesNo, PromptAnswer::Yes, true, IDNO, IDYES, PromptAnswer::No},
      {PromptButtons::Ok, PromptAnswer::Ok, false, IDOK, IDOK, PromptAnswer::Ok},
  };
  Win32Prompter prompter;
  int n = 0;
  for (const Case& c : cases) {
    const std::string caption = "確認 " + std::to_string(++n);
    SCOPED_TRACE(caption);
    auto seen = PressOnBox(Utf8ToWide(caption), c.press);
    const PromptAnswer answer = prompter.Message(
        {"保存したファイルを開きますか？", caption, PromptIcon::Question, c.buttons, c.defaultAnswer, c.topMost});
    const SeenBox box = seen.get();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(box.defaultButton, c.expectedDefault);
  }
}

TEST(Win32Prompter, DialogFilter) {
  using namespace std::string_literals;
  EXPECT_EQ(DialogFilter("CSVファイル (*.csv)|*.csv"), L"CSVファイル (*.csv)\0*.csv\0\0"s);
  EXPECT_EQ(DialogFilter("A|*.a|B|*.b"), L"A\0*.a\0B\0*.b\0\0"s);
}

}  // namespace
}  // namespace brisvane::win32
