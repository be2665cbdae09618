// The system's message boxes as the prompter asks for them: the buttons and
// the default one, answered the way a user would press them. (Wine's boxes
// leave MB_TOPMOST aside, so top-most is not looked at here.)
#include <gtest/gtest.h>
#include <windows.h>

#include <dlgs.h>

#include <chrono>
#include <future>
#include <thread>

#include "app-win32/Win32Prompter.h"
#include "platform/PathText.h"
#include "platform/WideText.h"
#include "support/TempDir.h"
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

// The save dialog with the proposed name: the user switches the type to the
// workbook and presses 保存, and gets the workbook's name, not "….csv.xlsx";
// a dialog opened with the workbook type and switched back gets the CSV name.
TEST(Win32Prompter, TheSaveDialogsTypeReplacesTheExtension) {
  using namespace std::chrono_literals;
  test::TempDir dir;
  const std::string filter = "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx";
  Win32Prompter prompter;
  const struct {
    const char* proposed;
    std::size_t startType;
    int switchTo;
    const char* chosen;
  } cases[] = {
      {"メルカリ商品一覧_レディース.csv", 0, 1, "メルカリ商品一覧_レディース.xlsx"},
      {"メルカリ商品一覧_レディース.xlsx", 1, 0, "メルカリ商品一覧_レディース.csv"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::wstring title = L"保存先 " + std::to_wstring(++n);
    SCOPED_TRACE(c.chosen);
    auto user = std::async(std::launch::async, [&title, &c] {
      for (int i = 0; i < 1000; ++i) {
        HWND dialog = FindWindowW(L"#32770", title.c_str());
        if (!dialog || !IsWindowVisible(dialog)) {
          std::this_thread::sleep_for(20ms);
          continue;
        }
        HWND types = GetDlgItem(dialog, cmb1);
        SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(c.switchTo), 0);
        // As a pick from the list notifies: the change, then the choice ended.
        for (const WORD note : {CBN_SELCHANGE, CBN_SELENDOK}) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, note), reinterpret_cast<LPARAM>(types));
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
      }
      return false;
    });
    const auto chosen = prompter.SaveFile(
        {WideToUtf8(title), filter, c.proposed, PathToUtf8(dir.Path()), c.startType});
    ASSERT_TRUE(user.get()) << "no dialog";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(PathFromUtf8(*chosen).filename(), PathFromUtf8(c.chosen));
  }
}

TEST(Win32Prompter, DialogFilter) {
  using namespace std::string_literals;
  EXPECT_EQ(DialogFilter("CSVファイル (*.csv)|*.csv"), L"CSVファイル (*.csv)\0*.csv\0\0"s);
  EXPECT_EQ(DialogFilter("A|*.a|B|*.b"), L"A\0*.a\0B\0*.b\0\0"s);
}

}  // namespace
}  // namespace brisvane::win32
