// The window rules' start, run, settings and category marks, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "WindowRulesFixture.h"
#include "run/StartChecks.h"
#ifndef _WIN32
#include "support/SmallDisk.h"
#endif

namespace brisvane::test {
namespace {

using enum ControlId;

TEST_F(WindowRulesTest, WithoutADatabaseTheProgramEndsAfterTheBox) {
  WindowRules& ready = Open();
  EXPECT_TRUE(ready.DatabaseReady());
  EXPECT_EQ(View().Text(cmbCtgr), "すべて");
  EXPECT_TRUE(View().hintEnabled);
  EXPECT_TRUE(View().log.empty());

  m_rules.reset();  // closes the database file
  std::filesystem::remove(Paths().DatabaseFile());
  WindowRules& missing = Open();
  EXPECT_FALSE(missing.DatabaseReady());
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  const MessageRequest& shown = m_prompter.AskedSoFar()[0].message;
  EXPECT_EQ(shown.caption, "設定エラー");
  // The text the user always got, then what is wrong, where, and what to do.
  EXPECT_EQ(shown.text,
            "DBファイルの設定が正しくありません。\n管理者に確認してください。\n\n"
            "DBファイルが見つかりません。\n" +
                PathToUtf8(Paths().DatabaseFile()) +
                "\nプログラムは db フォルダーの中のファイルと一緒に使います。配布されたファイルを"
                "フォルダーごと展開してください。");
  EXPECT_EQ(View().log, std::vector<std::string>{"end"});
  EXPECT_EQ(View().endedWith, kDatabaseUnusableExit);
  EXPECT_FALSE(std::filesystem::exists(Paths().SettingsFile()));  // no close, nothing written
}

#ifndef _WIN32
// A program folder that takes no file (a copy under a folder only an
// administrator may write) is named with what to do, before the database is
// opened (its journal would fail with the library's words).
TEST_F(WindowRulesTest, AnUnwritableProgramFolderIsExplained) {
  SmallDisk disk(Paths().DbFolder(), 4096);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a read-only folder needs root";
  WriteTestDatabase(Paths().DatabaseFile());
  ASSERT_TRUE(disk.MakeReadOnly());
  WindowRules& rules = Open();
  EXPECT_FALSE(rules.DatabaseReady());
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.text,
            "DBファイルの設定が正しくありません。\n管理者に確認してください。\n\n"
            "プログラムのフォルダーに書き込めません。\n" +
                PathToUtf8(Paths().DbFolder()) +
                "\n設定と作業用のファイルはこのフォルダーに置かれます。プログラムのフォルダーごと、"
                "書き込みのできるフォルダー（ドキュメントなど）に移してください。");
  EXPECT_EQ(View().endedWith, kDatabaseUnusableExit);
  m_rules.reset();
}
#endif

TEST_F(WindowRulesTest, LockAndUnlockTheWindow) {
  // A run locks every control but these (the cancel button it enables).
  const std::set<ControlId> untouched = {grp01,  grp02,     grp03,          img01,      btnCancel,
                                         prgBar, lblStatus, btnGetCategory, btnGetBrand};
  WindowRules& rules = Open();
  Click(chkSeller);
  rules.LockWindow();
  EXPECT_TRUE(View().Enabled(btnCancel));
  for (const ControlSpec& spec : ControlTable()) {
    if (untouched.contains(spec.id)) continue;
    EXPECT_FALSE(View().Enabled(spec.id)) << spec.name;
  }
  EXPECT_TRUE(View().busy);
  EXPECT_FALSE(View().hintEnabled);
  EXPECT_EQ(View().Text(lblStatus), "ページ情報を取得中です。しばらくお待ちください。");

  // The photo folder's controls come back only with their box, which is off
  // here; the seller's with theirs, which is on.
  rules.UnlockWindow();
  EXPECT_FALSE(View().Enabled(btnCancel));
  for (const ControlSpec& spec : ControlTable()) {
    if (untouched.contains(spec.id)) continue;
    EXPECT_EQ(View().Enabled(spec.id), spec.id != txtDirPath && spec.id != btnDirPath) << spec.name;
  }
  EXPECT_TRUE(View().hintEnabled);
}

// The bar steps before each category and moves by the category's share
// divided by its items within it.
TEST_F(WindowRulesTest, ProgressMovesPerItemWithinACategory) {
  WindowRules& rules = Open();
  rules.LockWindow();
  rules.Workers().ResetProgress(3);
  const auto bar = [this] {
    return std::to_string(View().progress) + "/" + std::to_string(View().progressMaximum);
  };
  EXPECT_EQ(bar(), "0/3000");
  rules.Workers().StepProgress();  // the first category: 4 items
  EXPECT_EQ(bar(), "0/3000");
  std::vector<std::string> steps;
  for (int done = 1; done <= 4; ++done) {
    rules.Workers().CountItems(done, 4);
    steps.push_back(bar());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"250/3000", "500/3000", "750/3000", "1000/3000"}));
  rules.Workers().StepProgress();  // the second finds nothing: its share is done
  EXPECT_EQ(bar(), "1000/3000");
  rules.Workers().CountItems(0, 0);
  EXPECT_EQ(bar(), "2000/3000");
  rules.Workers().StepProgress();  // the third: 3 items
  rules.Workers().CountItems(2, 3);
  EXPECT_EQ(bar(), "2666/3000");
  rules.Workers().CountItems(3, 3);
  EXPECT_EQ(bar(), "3000/3000");
  rules.UnlockWindow();
}

TEST_F(WindowRulesTest, FinishRunReportsEachOutcome) {
  const std::string written = (m_dir / "out.csv").string();
  std::ofstream(written) << "x";
  const struct {
    const char* label;
    RunEndState state;
    std::string output;
    PromptAnswer answer;
    std::vector<std::string> shown;  // caption: text of each box
    std::vector<std::string> log;
    bool opens = true;  // a program opens the file
  } cases[] = {
      {"rows, opened",
       RunEndState::RunOk,
       written,
       PromptAnswer::Yes,
       {"処理確認"},
       {"beep", "alert", "open " + written, "taskbar 0"}},
      {"rows, no program for it",
       RunEndState::RunOk,
       written,
       PromptAnswer::Yes,
       {"処理確認", "Error"},
       {"beep", "alert", "open " + written, "taskbar 0"},
       false},
      {"rows, not opened",
       RunEndState::RunOk,
       written,
       PromptAnswer::No,
       {"処理確認"},
       {"beep", "alert", "taskbar 0"}},
      {"rows, file gone",
       RunEndState::RunOk,
       written + ".gone",
       PromptAnswer::Yes,
       {"処理確認", "Error"},
       {"beep", "alert", "taskbar 0"}},
      {"nothing found",
       RunEndState::RunEmpty,
       written,
       PromptAnswer::Ok,
       {"検索終了"},
       {"taskbar 0"}},
      {"cancelled", RunEndState::RunCancelled, written, PromptAnswer::Ok, {}, {"taskbar 0"}},
      {"unreachable",
       RunEndState::SiteUnreachable,
       written,
       PromptAnswer::Ok,
       {"Error"},
       {"taskbar 0"}},
      {"refused", RunEndState::AccessRefused, written, PromptAnswer::Ok, {"Error"}, {"taskbar 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WindowRules& rules = Open();
    rules.LockWindow();
    rules.Workers().ResetProgress(4);
    rules.Workers().StepProgress();
    rules.Workers().CountItems(1, 2);
    EXPECT_EQ(View().log, (std::vector<std::string>{"progress 0/4000", "progress 500/4000"}));
    View().log.clear();
    rules.RunControl().SetOutputPath(c.output);
    m_prompter.Forget();
    m_prompter.AnswerMessage(c.answer);
    View().opens = c.opens;
    rules.RunControl().FinishRun(c.state);

    std::vector<std::string> captions;
    for (const auto& asked : m_prompter.AskedSoFar()) captions.push_back(asked.message.caption);
    EXPECT_EQ(captions, c.shown);
    EXPECT_EQ(View().log, c.log);
    EXPECT_FALSE(View().busy);
    EXPECT_TRUE(View().Enabled(btnAction));
    EXPECT_FALSE(View().Enabled(btnCancel));
    EXPECT_EQ(View().progress, 0);
    // How the run ended (no summary of its end call here, so no count).
    const char* ended = c.state == RunEndState::RunOk || c.state == RunEndState::RunEmpty ? "完了"
                        : c.state == RunEndState::RunCancelled                            ? "中断"
                                                               : "中止";
    EXPECT_EQ(View().Text(lblStatus), ended);
  }
  const auto& refused = m_prompter.AskedSoFar();  // the last case's box
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].message.text, messages::kAccessRefused);
}

TEST_F(WindowRulesTest, CloseDuringARunSavesAndEndsWithoutUnlocking) {
  WindowRules& rules = Open();
  View().SetText(txtWord, "カメラ");
  rules.LockWindow();
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  EXPECT_FALSE(rules.FormCloseQuery());  // no worker: the run ends at once
  EXPECT_EQ(m_prompter.AskedSoFar().at(0).message.caption, "終了確認");
  EXPECT_EQ(View().log, std::vector<std::string>{"end"});
  EXPECT_FALSE(View().Enabled(btnCancel));
  EXPECT_FALSE(View().Enabled(btnAction));
  EXPECT_EQ(ProfileFile(Paths().SettingsFile()).Read("Config", "Word"), "カメラ");
}

// キャンセル is pressed and its question left open; the run ends by itself
// (its report opens over the question and is answered), a new run starts, and
// only then is the old question answered Yes: the new run goes on to its own end.
TEST_F(WindowRulesTest, AStaleQuestionLeavesTheNextRunAlone) {
  int files = 0;
  for (const char* question : {"中断確認", "終了確認"}) {
    SCOPED_TRACE(question);
    WindowRules& rules = Open();
    m_prompter.Forget();
    StartRun(PathToUtf8(m_dir / (std::to_string(++files) + ".csv")));
    ASSERT_TRUE(rules.WorkerRunning());
    m_prompter.WhileNextMessageIsOpen([&] {
      RunQueuedUntil([&] { return !rules.WorkerRunning(); });
      ASSERT_TRUE(View().Enabled(btnAction));  // the first run was reported
      StartRun(PathToUtf8(m_dir / (std::to_string(++files) + ".csv")));
      ASSERT_TRUE(rules.WorkerRunning());
      m_prompter.AnswerMessage(PromptAnswer::Yes);  // the old question, answered last
    });
    if (std::string(question) == "中断確認") {
      rules.btnCancelClick();
    } else {
      EXPECT_FALSE(rules.FormCloseQuery());
    }
    EXPECT_EQ(rules.EndState(), RunEndState::RunOk);
    EXPECT_TRUE(View().Enabled(btnCancel));
    RunQueuedUntil([&] { return !rules.WorkerRunning(); });
    // Each run's own end report; the window stays.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"save", question, "Error", "save", "Error"}));
    EXPECT_TRUE(View().Enabled(btnAction));
    EXPECT_EQ(std::count(View().log.begin(), View().log.end(), "end"), 0);
  }
}

// What an input method gives for a price is the price, in the boxes too.
TEST_F(WindowRulesTest, FullWidthDigitsAreThePrice) {
  WindowRules& rules = Open();
  View().SetText(txtPriceMin, "５,０００");
  View().SetText(txtPriceMax, "１，０００");
  Click(chkImgSave);
  View().SetText(txtDirPath, "");  // refused after the prices are taken
  rules.btnActionClick();
  EXPECT_EQ(View().Text(txtPriceMin), "1000");  // and put the right way round
  EXPECT_EQ(View().Text(txtPriceMax), "5000");
  EXPECT_EQ(rules.Form().priceMax, "5000");
}

// The count box's text as the run takes it: a number as typed, anything else
// the ceiling (the box's exit handler normally confines it first).
TEST_F(WindowRulesTest, CountBoxTextToTheRunsCount) {
  WindowRules& rules = Open();
  const std::vector<std::pair<std::string, int>> cases = {
      {"30", 30},         {" 250 ", 250},       {"99999", 99999},
      {"", CountCeiling}, {"x1", CountCeiling}, {"99999999999999999999", CountCeiling}};
  for (const auto& [text, count] : cases) {
    View().SetText(txtCount, text);
    EXPECT_EQ(rules.Form().count, count) << "\"" << text << "\"";
  }
}

TEST_F(WindowRulesTest, SettingsRoundTrip) {
  WindowRules& rules = Open();
  View().SetText(txtWord, " ワンピース ");
  View().SetText(txtBrand, "ナイキ");
  View().SetText(txtPriceMin, "100");
  View().SetListIndex(cmbOrder, 3);
  Click(chkCondition2);
  Click(chkImgSave);
  View().SetText(txtDirPath, "/tmp/photos/");
  View().SetText(txtCount, "250");
  rules.txtCountExit();
  PickTopCategory(1);
  ToggleNode(kKnit);
  ToggleNode(kCoat);
  rules.SaveSettings();

  Open();
  EXPECT_EQ(View().Text(txtWord), "ワンピース");  // trimmed when written
  EXPECT_EQ(View().Text(txtBrand), "ナイキ");
  EXPECT_EQ(View().Text(txtPriceMin), "100");
  EXPECT_EQ(View().ListIndex(cmbOrder), 3);
  EXPECT_TRUE(View().Checked(chkCondition2));
  EXPECT_FALSE(View().Checked(chkCondition1));
  EXPECT_TRUE(View().Checked(chkImgSave));
  EXPECT_TRUE(View().Enabled(txtDirPath));  // the box's handler ran
  EXPECT_EQ(View().Text(txtDirPath), "/tmp/photos/");
  EXPECT_EQ(m_rules->PerCategoryCount(), 250);
  EXPECT_EQ(View().ListIndex(cmbCtgr), 1);
  EXPECT_EQ(Marks(), "0010010");
  // A marked child under an unmarked parent is shown; the first mark is current.
  EXPECT_TRUE(View().expanded[kTops]);
  EXPECT_TRUE(View().expanded[kJackets]);
  EXPECT_EQ(View().currentNode, kKnit);
  EXPECT_FALSE(View().Checked(chkItem));
}

// A settings file that is there but cannot be read (here a folder) is named
// when the window opens, and closing the window leaves it as it is.
TEST_F(WindowRulesTest, AnUnreadableSettingsFileIsToldAndKept) {
  std::filesystem::create_directories(Paths().SettingsFile() / "inside");
  WindowRules& rules = Open();
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  const MessageRequest& shown = m_prompter.AskedSoFar()[0].message;
  EXPECT_EQ(shown.icon, PromptIcon::Warning);
  EXPECT_EQ(
      shown.text,
      "設定ファイルを読めません（通常のファイルではありません（フォルダ、デバイスなど））。\n" +
          PathToUtf8(Paths().SettingsFile()) +
          "\n前回の条件は読み込まず、閉じるときにもこのファイルは書き換えません。");
  EXPECT_EQ(View().Text(txtCount), std::to_string(CountCeiling));  // the defaults
  EXPECT_NO_THROW(rules.SaveSettings());
  EXPECT_TRUE(std::filesystem::is_directory(Paths().SettingsFile() / "inside"));
}

TEST_F(WindowRulesTest, TheSaveDialogOpensWhereTheLastSessionSaved) {
  WindowRules& rules = Open();
  const std::filesystem::path folder = m_dir / "保存先";
  std::filesystem::create_directories(folder);
  StartRun(PathToUtf8(folder / "a.csv"));
  RunQueuedUntil([&] { return !rules.WorkerRunning(); });
  EXPECT_TRUE(rules.FormCloseQuery());
  EXPECT_EQ(ProfileFile(Paths().SettingsFile()).Read("Config", "SaveFolder"), PathToUtf8(folder));

  WindowRules& next = Open();
  m_prompter.Forget();
  next.btnActionClick();  // the dialog, cancelled
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].saveFile.folder, PathToUtf8(folder));
}

TEST_F(WindowRulesTest, SettingsAreReadInTheirOrder) {
  const struct {
    const char* label;
    const char* category;
    const char* treeList;
    const char* count;
    std::string marks;
    bool selectAll;
    int perCategory;
  } cases[] = {
      {"every node marked: the select-all box", "1", "1111111", "5", "1111111", true, 5},
      {"no category: the marks are ignored", "0", "1111111", "0", "", false, 1},
      {"a short list marks what it names", "1", "11", "123456", "1100000", false, 99999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProfileFile file(Paths().SettingsFile());
    ASSERT_TRUE(file.Write("Config", "Category", c.category));
    ASSERT_TRUE(file.Write("Config", "TreeList", c.treeList));
    ASSERT_TRUE(file.Write("Config", "Count", c.count));
    Open();
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(View().Checked(chkItem), c.selectAll);
    EXPECT_EQ(m_rules->PerCategoryCount(), c.perCategory);
    EXPECT_EQ(View().Text(txtCount), std::to_string(c.perCategory));
  }
}

TEST_F(WindowRulesTest, ClearResetsEveryConditionThroughItsHandler) {
  WindowRules& rules = Open();
  View().SetText(txtWord, "a");
  View().SetText(txtSeller, "123456789");
  View().SetListIndex(cmbStatus, 2);
  Click(chkConditionAll);
  Click(chkSeller);
  Click(chkImgSave);
  View().SetText(txtDirPath, "/elsewhere/");
  PickTopCategory(1);
  Click(chkItem);
  View().SetText(txtCount, "5");
  rules.txtCountExit();

  m_prompter.AnswerMessage(PromptAnswer::No);
  rules.btnClearClick();
  EXPECT_EQ(View().Text(txtWord), "a");
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  ExpectQuestion(m_prompter.AskedSoFar()[0].message,
                 "設定した条件を初期化します。\nよろしいですか？", "変更確認");

  m_prompter.AnswerMessage(PromptAnswer::Yes);
  rules.btnClearClick();
  EXPECT_EQ(m_prompter.AskedSoFar().back().message.caption, "変更確認");
  EXPECT_EQ(View().Text(txtWord), "");
  EXPECT_EQ(View().Text(txtSeller), "");
  EXPECT_EQ(View().Text(txtDirPath), RecordingView::kPhotoFolder);
  EXPECT_EQ(View().Text(txtCount), "99999");
  EXPECT_EQ(rules.PerCategoryCount(), 99999);
  EXPECT_EQ(View().ListIndex(cmbStatus), 0);
  for (ControlId box : kConditionBoxes) EXPECT_FALSE(View().Checked(box));
  EXPECT_FALSE(View().Checked(chkConditionAll));  // by the condition boxes' handler
  EXPECT_FALSE(View().Enabled(txtSeller));
  EXPECT_FALSE(View().Enabled(lblSeller));
  EXPECT_FALSE(View().Enabled(txtDirPath));
  EXPECT_FALSE(View().Checked(chkItem));
  EXPECT_EQ(View().ListIndex(cmbCtgr), 0);
  EXPECT_TRUE(View().nodes.empty());
}

}  // namespace
}  // namespace brisvane::test
