// The system's message boxes as the prompter asks for them: the buttons and
// the default one, answered the way a user would press them. (Wine's boxes
// leave MB_TOPMOST aside, so top-most is not looked at here.)
#include <gtest/gtest.h>
#include <windows.h>

#include "app-win32/Win32Prompter.h"
#include "platform/WideText.h"
#include "window/MessageBoxPress.h"

namespace brisvane::win32 {
namespace {

using test::PressOnBox;
using test::SeenBox;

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
    const PromptAnswer answer =
        prompter.Message({"保存したファイルを開きますか？", caption, PromptIcon::Question,
                          c.buttons, c.defaultAnswer, c.topMost});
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
