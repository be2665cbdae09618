// One run through the Win32 window's controls against the simulator that
// window_run.sh started: the conditions typed and picked through the
// controls' windows, the category tree toggled by pointer and key, the start
// button clicked, the save dialog and the closing question answered by a
// script, and the CSV file compared with the one the command-line program
// writes for the same catalog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run/StartChecks.h"
#include "app-win32/Win32WindowView.h"
#include "platform/DataPaths.h"
#include "platform/PathText.h"
#include "platform/WideText.h"
#include "support/FileBytes.h"
#include "support/ProducedText.h"
#include "support/RecordingPacer.h"
#include "support/TempDir.h"
#include "support/ScriptedPrompter.h"
#include "ui/WindowRules.h"
#include "window/MessageBoxPress.h"

namespace brisvane::win32 {
namespace {

using namespace std::chrono_literals;
using enum ControlId;

// Runs the window's messages as the program's loop does, until `done` or
// the time is up; `quit` notes a request to end the loop.
bool PumpUntil(HWND window, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 30s, bool* quit = nullptr) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        if (quit) *quit = true;
        continue;
      }
      if (!IsDialogMessageW(window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void Pump(HWND window, bool* quit = nullptr) {
  PumpUntil(
      window, [] { return false; }, 200ms, quit);
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class WindowRunWin32 : public ::testing::Test {
 protected:
  // Each case has a data folder of its own, copied from window_run.sh's.
  void SetUp() override {
    ASSERT_FALSE(Env("BRISVANE_WINDOW_DATA").empty()) << "run through window_run.sh";
    std::filesystem::copy(PathFromUtf8(Env("BRISVANE_WINDOW_DATA")), paths.root,
                          std::filesystem::copy_options::recursive);
  }
  // The window as the program opens it; the after-show step has run.
  void Open() {
    rules.emplace(view, paths, prompter);
    rules->SetPacer(pacer);
    attachment.emplace(view, *rules);
    view.Show(SW_SHOWNORMAL);
    Pump(view.Window(), &quit);
  }
  // The view lets go of the rules before they go, as the program's does.
  void TearDown() override {
    attachment.reset();
    rules.reset();
  }

  HWND Of(ControlId id) const { return view.Control(id); }
  // What the list itself sends when the user picks an entry.
  void Pick(ControlId list, int index) {
    SendMessageW(Of(list), CB_SETCURSEL, index, 0);
    SendMessageW(view.Window(), WM_COMMAND, MAKEWPARAM(ControlWindowId(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Of(list)));
    Pump(view.Window());
  }
  // A click on a node's check box, as the pointer makes it.
  void ClickCheckBox(int position) {
    HWND tree = Of(TreeView);
    // The message takes the item in the rectangle's first bytes.
    RECT text{};
    const HTREEITEM item = view.Tree().Item(position);
    std::memcpy(&text, &item, sizeof item);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
    const LPARAM at = MAKELPARAM(text.left - 8, (text.top + text.bottom) / 2);
    TVHITTESTINFO hit{};
    hit.pt = {text.left - 8, (text.top + text.bottom) / 2};
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
    POINT screen = hit.pt;  // the pointer is where the click is (the message's position)
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(tree, WM_LBUTTONUP, 0, at);
    Pump(view.Window());
  }
  void PressSpace() {
    PostMessageW(Of(TreeView), WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(Of(TreeView), WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    Pump(view.Window());
  }
  // A press of one of the count box's arrows, as the pointer makes it.
  void PressArrow(bool up) {
    HWND arrows = Of(Updown);
    RECT box{};
    GetClientRect(arrows, &box);
    const LPARAM at = MAKELPARAM(box.right / 2, up ? box.bottom / 4 : box.bottom * 3 / 4);
    PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(arrows, WM_LBUTTONUP, 0, at);
    Pump(view.Window());
  }
  bool RunOver() { return view.Enabled(btnAction) && !rules->WorkerRunning(); }

  ComApartment com;  // as the program has it: the taskbar list is a COM object
  Win32WindowView view;
  ScriptedPrompter prompter;
  test::RecordingPacer pacer;
  test::TempDir out;
  DataPaths paths = DataPaths::Beside(out / "data");
  std::optional<WindowRules> rules;
  std::optional<RulesAttachment<Win32WindowView>> attachment;
  bool quit = false;  // the window asked the message loop to end
};

TEST_F(WindowRunWin32, CloseWritesSettingsAndEndsTheLoop) {
  Open();
  ASSERT_FALSE(quit);
  SetWindowTextW(Of(txtWord), L"ワンピース");
  SendMessageW(view.Window(), WM_CLOSE, 0, 0);
  Pump(view.Window(), &quit);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindowVisible(view.Window()));
  const std::string settings = test::ReadBytes(paths.SettingsFile());
  EXPECT_NE(settings.find("Word=ワンピース"), std::string::npos) << settings;
}

// A count typed into its box is confirmed before an arrow steps it.
TEST_F(WindowRunWin32, CountArrows) {
  Open();
  ::SetFocus(Of(txtCount));
  SetWindowTextW(Of(txtCount), L"5");
  PressArrow(true);
  EXPECT_EQ(view.Text(txtCount), "6");
  EXPECT_EQ(rules->PerCategoryCount(), 6);
  PressArrow(false);
  PressArrow(false);
  EXPECT_EQ(view.Text(txtCount), "4");
  EXPECT_EQ(rules->PerCategoryCount(), 4);
}

// A message box over the window takes the focus from the count box without
// leaving it: the typed count is confirmed only when another control is entered.
TEST_F(WindowRunWin32, CountKeptWhileABoxIsUp) {
  Open();
  const int before = rules->PerCategoryCount();
  ::SetFocus(Of(txtCount));
  SetWindowTextW(Of(txtCount), L"0");
  auto box = test::PressOnBox(L"お知らせ", IDOK);
  MessageBoxW(view.Window(), L"テスト", L"お知らせ", MB_OK);
  ASSERT_TRUE(box.get().found);
  Pump(view.Window());
  EXPECT_EQ(rules->PerCategoryCount(), before);
  EXPECT_EQ(view.Text(txtCount), "0");
  ::SetFocus(Of(txtWord));
  EXPECT_EQ(rules->PerCategoryCount(), 1);
}

TEST_F(WindowRunWin32, HintOfTheSellerIcon) {
  Open();
  HWND tip = view.HintToolTip();
  ASSERT_TRUE(tip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = view.Window();
  tool.uId = reinterpret_cast<UINT_PTR>(Of(img01));
  wchar_t text[256] = {};
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(WideToUtf8(text), "出品者ID/URLの指定時は他の絞り込み条件は適用されません。");
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 1);
}

TEST_F(WindowRunWin32, WithoutDatabaseTheBoxThenTheEnd) {
  std::filesystem::remove(paths.DatabaseFile());
  Open();
  EXPECT_TRUE(quit);
  ASSERT_EQ(prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(prompter.AskedSoFar()[0].message.caption, "設定エラー");
  EXPECT_FALSE(std::filesystem::exists(paths.SettingsFile()));
}

TEST_F(WindowRunWin32, CategoryTreeByPointerAndKey) {
  Open();
  Pick(cmbCtgr, 1);
  ASSERT_GT(view.Tree().NodeCount(), 1);
  EXPECT_TRUE(view.Enabled(chkItem));
  const auto children = rules->Categories().ChildrenOf(0);
  ASSERT_FALSE(children.empty());

  ClickCheckBox(0);  // a top node takes its children along
  EXPECT_TRUE(view.NodeChecked(0));
  for (const int child : children) EXPECT_TRUE(view.NodeChecked(child)) << child;

  view.SetCurrentNode(children.front(), false);
  ::SetFocus(Of(TreeView));
  PressSpace();  // clearing a child clears its parent
  EXPECT_FALSE(view.NodeChecked(children.front()));
  EXPECT_FALSE(view.NodeChecked(0));
  if (children.size() > 1) {
    EXPECT_TRUE(view.NodeChecked(children[1]));
    // The parent of some checked children shows the partly checked box (state
    // image 3, which the tree has), and a click on it checks it all.
    HWND tree = Of(TreeView);
    const auto state = SendMessageW(
        tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(view.Tree().Item(0)), TVIS_STATEIMAGEMASK);
    EXPECT_EQ(static_cast<UINT>(state) & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(3));
    const auto images =
        reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
    EXPECT_GE(ImageList_GetImageCount(images), 4);
    ClickCheckBox(0);
    EXPECT_TRUE(view.NodeChecked(0));
    for (const int child : children) EXPECT_TRUE(view.NodeChecked(child)) << child;
  }

  Pick(cmbCtgr, 0);  // all categories: no tree
  EXPECT_EQ(view.Tree().NodeCount(), 0);
  EXPECT_FALSE(view.Enabled(chkItem));
}

// Expanding or collapsing the whole tree shows it from its first node.
TEST_F(WindowRunWin32, ExpandAllShowsTheFirstNode) {
  Open();
  Pick(cmbCtgr, 1);
  ASSERT_GT(view.Tree().NodeCount(), 1);
  for (const ControlId button : {spbExpand, spbCollapse, spbExpand}) {
    SendMessageW(Of(button), BM_CLICK, 0, 0);
    Pump(view.Window());
    EXPECT_EQ(SendMessageW(Of(TreeView), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0),
              reinterpret_cast<LRESULT>(view.Tree().Item(0)));
    EXPECT_EQ(GetScrollPos(Of(TreeView), SB_VERT), 0);
  }
}

// A disabled label draws no black: its text is grey while the window is locked.
TEST_F(WindowRunWin32, TheSellerLabelLooksDisabledWhileLocked) {
  Open();
  SendMessageW(Of(chkSeller), BM_CLICK, 0, 0);
  Pump(view.Window());
  const auto blackPixels = [this] {
    HWND label = Of(lblSeller);
    RECT rect{};
    GetClientRect(label, &rect);
    HDC screen = GetDC(label);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.right, rect.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PrintWindow(label, memory, PW_CLIENTONLY);
    int black = 0;
    for (int y = 0; y < rect.bottom; ++y) {
      for (int x = 0; x < rect.right; ++x) black += GetPixel(memory, x, y) == RGB(0, 0, 0);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(label, screen);
    return black;
  };
  EXPECT_GT(blackPixels(), 0);  // enabled with its box
  rules->LockWindow();
  Pump(view.Window());
  EXPECT_FALSE(view.Enabled(lblSeller));
  EXPECT_EQ(blackPixels(), 0);
  rules->UnlockWindow();
}

TEST_F(WindowRunWin32, RunThroughTheControls) {
  Open();
  // The count typed into its box is confirmed when the box is left.
  SetWindowTextW(Of(txtCount), L"4");
  ::SetFocus(Of(txtCount));
  ::SetFocus(Of(txtWord));
  EXPECT_EQ(rules->PerCategoryCount(), 4);
  Pick(cmbCtgr, 0);

  const auto file = out / "run.csv";
  prompter.AnswerSaveFile(PathToUtf8(file));
  prompter.AnswerMessage(PromptAnswer::No);  // do not open the file
  SendMessageW(Of(btnAction), BM_CLICK, 0, 0);
  ASSERT_FALSE(view.Enabled(btnAction));  // locked for the run
  EXPECT_TRUE(view.Enabled(btnCancel));
  ASSERT_TRUE(PumpUntil(
      view.Window(), [this] { return RunOver(); }, 60s));

  EXPECT_EQ(test::ReadBytes(file), test::ReadBytes(PathFromUtf8(Env("BRISVANE_EXPECTED_CSV"))));
  const auto& asked = prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, ScriptedPrompter::Kind::SaveFile);
  EXPECT_EQ(asked[0].saveFile.filter, "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
  EXPECT_EQ(asked[1].message.text,
            "商品情報の取得が完了しました。\n保存したファイルを開きますか？\n" +
                test::ProducedText({.rows = 4, .replaced = 2}, "run.csv"));
  EXPECT_EQ(asked[1].message.defaultAnswer, PromptAnswer::No);
  EXPECT_TRUE(view.Enabled(txtWord));  // unlocked again
}

// キャンセル is clicked and its question left open; the run ends by itself, its
// completion question is answered, a new run is started through the window,
// and only then is the old question answered Yes: the new run writes all of
// its rows and asks its own completion question.
TEST_F(WindowRunWin32, AStaleCancelQuestionLeavesTheNextRunAlone) {
  Open();
  SetWindowTextW(Of(txtCount), L"4");
  ::SetFocus(Of(txtCount));
  ::SetFocus(Of(txtWord));
  Pick(cmbCtgr, 0);
  const auto first = out / "first.csv";
  const auto second = out / "second.csv";
  prompter.AnswerSaveFile(PathToUtf8(first));
  SendMessageW(Of(btnAction), BM_CLICK, 0, 0);
  ASSERT_TRUE(rules->WorkerRunning());

  prompter.WhileNextMessageIsOpen([&] {
    prompter.AnswerMessage(PromptAnswer::No);  // do not open the first file
    ASSERT_TRUE(PumpUntil(
        view.Window(), [this] { return RunOver(); }, 60s));
    prompter.AnswerSaveFile(PathToUtf8(second));
    SendMessageW(Of(btnAction), BM_CLICK, 0, 0);
    ASSERT_TRUE(rules->WorkerRunning());
    prompter.AnswerMessage(PromptAnswer::Yes);  // the old question, answered last
    prompter.AnswerMessage(PromptAnswer::No);   // the second run's completion question
  });
  SendMessageW(Of(btnCancel), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil(
      view.Window(), [this] { return RunOver(); }, 60s));

  const std::string expected = test::ReadBytes(PathFromUtf8(Env("BRISVANE_EXPECTED_CSV")));
  EXPECT_EQ(test::ReadBytes(first), expected);
  EXPECT_EQ(test::ReadBytes(second), expected);
  std::vector<std::string> captions;
  for (const auto& asked : prompter.AskedSoFar()) {
    captions.push_back(asked.kind == ScriptedPrompter::Kind::SaveFile ? "save"
                                                                      : asked.message.caption);
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"save", "中断確認", "処理確認", "save", "処理確認"}));
}

}  // namespace
}  // namespace brisvane::win32
