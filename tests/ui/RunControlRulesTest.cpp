// The run control, headless: the start button's refusals (each shows its one
// message, keeps what the checks normalised, and leaves the window idle), the
// save dialog and its replace question, and the questions of a running run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "WindowRulesFixture.h"
#include "support/ExpectRefusal.h"
#include "support/FileBytes.h"
#include "platform/LockedFile.h"
#include "refdata/Sqlite.h"
#include "run/StartChecks.h"

namespace brisvane::test {
namespace {

using enum ControlId;

using RunControlRulesTest = WindowRulesTest;

TEST_F(RunControlRulesTest, EachRefusalShowsItsOneMessageAndKeepsWhatWasNormalised) {
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  const std::filesystem::path photosPath = m_dir / "photos";
  std::filesystem::create_directory(photosPath);
  const std::string photos = PathToUtf8(photosPath);
  const std::string inUse = PathToUtf8(m_dir / "list.csv");
  // Rows in it: the continue question would come if the holder were not found first.
  std::ofstream(m_dir / "list.csv") << "header\nrow of another run\n";
  const LockedFile otherRun = LockedFile::OpenExisting(m_dir / "list.csv");  // as a run holds it
  const auto seller = [this](const char* text) {
    View().SetChecked(chkSeller, true);
    View().SetText(txtSeller, text);
  };
  const struct {
    const char* label;
    std::function<void()> setup;
    std::string message;
    std::optional<std::string> saveAnswer;  // the save dialog is reached
    std::function<void()> expect;
  } cases[] = {
      {"unknown brand", [this] { View().SetText(txtBrand, "ナイキ"); }, messages::kBrandUnknown,
       std::nullopt, nullptr},
      {"unknown brand in seller mode",
       [&] {
         View().SetText(txtBrand, "ナイキ");
         seller("123456789");
       },
       messages::kBrandUnknown, std::nullopt, nullptr},
      {"seller empty", [&] { seller("   "); }, messages::kSellerEmpty, std::nullopt, nullptr},
      {"seller of 2 digits", [&] { seller("12"); }, messages::kSellerMalformed, std::nullopt,
       [this] { EXPECT_EQ(View().Text(txtSeller), "12"); }},
      {"seller of 8 digits", [&] { seller("12345678"); }, messages::kSellerMalformed, std::nullopt,
       nullptr},
      {"seller of 11 digits", [&] { seller("12345678901"); }, messages::kSellerMalformed,
       std::nullopt, nullptr},
      {"seller of ten zeros", [&] { seller("0000000000"); }, messages::kSellerMalformed,
       std::nullopt, nullptr},
      {"seller address in capitals",
       [&] { seller("HTTPS://jp.mercari.com/user/profile/123456789"); }, messages::kSellerMalformed,
       std::nullopt, nullptr},
      {"photo folder empty, prices swapped before",
       [this] {
         View().SetText(txtPriceMin, "5000");
         View().SetText(txtPriceMax, "300");
         View().SetChecked(chkImgSave, true);
         View().SetText(txtDirPath, "  ");
       },
       messages::kPhotoFolderEmpty, std::nullopt,
       [this] {
         EXPECT_EQ(View().Text(txtPriceMin), "300");
         EXPECT_EQ(View().Text(txtPriceMax), "5000");
       }},
      {"photo folder empty, seller normalised before",
       [&] {
         seller("https://jp.mercari.com/user/profile/123456789");
         View().SetChecked(chkImgSave, true);
         View().SetText(txtDirPath, "");
       },
       messages::kPhotoFolderEmpty, std::nullopt,
       [this] { EXPECT_EQ(View().Text(txtSeller), "123456789"); }},
      {"photo folder missing",
       [this] {
         View().SetChecked(chkImgSave, true);
         View().SetText(txtDirPath, PathToUtf8(m_dir / "no" / "such" / "folder") + "/");
       },
       messages::kPhotoFolderMissing, std::nullopt, nullptr},
      {"output file in use",
       [&] {
         seller("https://jp.mercari.com/user/profile/123456789");
         View().SetChecked(chkImgSave, true);
         View().SetText(txtDirPath, photos);
       },
       InUseMessage(inUse), inUse,
       [&] {
         EXPECT_EQ(View().Text(txtSeller), "123456789");
         EXPECT_EQ(View().Text(txtDirPath), photos + sep);
         EXPECT_TRUE(std::filesystem::exists(m_dir / "list.csv"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WindowRules& rules = Open();
    c.setup();
    m_prompter.Forget();
    if (c.saveAnswer) m_prompter.AnswerSaveFile(*c.saveAnswer);
    rules.btnActionClick();

    ExpectRefusalShown(m_prompter, c.message, c.saveAnswer.has_value());
    if (testing::Test::HasFatalFailure()) return;
    if (c.expect) c.expect();
    EXPECT_TRUE(View().Enabled(btnAction));  // nothing locked
    EXPECT_FALSE(View().Enabled(btnCancel));
    EXPECT_FALSE(rules.WorkerRunning());
  }
}

TEST_F(RunControlRulesTest, SaveDialogProposesANameAndACancelIsSilent) {
  const struct {
    const char* label;
    int topCategory;
    bool sellerMode;
    const char* proposed;
  } cases[] = {
      {"all categories", 0, false, "メルカリ商品一覧.csv"},
      {"a top category", 1, false, "メルカリ商品一覧_レディース.csv"},
      {"a top category in seller mode", 1, true, "メルカリ商品一覧.csv"},
  };
  WindowRules& rules = Open();
  View().SetText(txtSeller, "123456789");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PickTopCategory(c.topCategory);
    View().SetChecked(chkSeller, c.sellerMode);
    m_prompter.Forget();
    rules.btnActionClick();  // the dialog is not answered: cancelled
    const auto& asked = m_prompter.AskedSoFar();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_EQ(asked[0].saveFile.title, "取得情報の保存先を指定してください");
    EXPECT_EQ(asked[0].saveFile.filter, "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
    EXPECT_EQ(asked[0].saveFile.proposedName, std::string(c.proposed));
    EXPECT_EQ(asked[0].saveFile.folder, View().HomeFolder());  // nothing saved yet
    EXPECT_TRUE(View().Enabled(btnAction));
    EXPECT_FALSE(View().Enabled(btnCancel));
    EXPECT_FALSE(View().busy);
    EXPECT_FALSE(rules.WorkerRunning());
  }
}

TEST_F(RunControlRulesTest, ReplacingIsAskedOnceOnTheNameWithCsv) {
  // "list" typed over an existing list.csv; a folder in busy.csv's place
  // cannot be opened, so a Yes ends at the message naming it before any run.
  WindowRules& rules = Open();
  const std::filesystem::path folder = m_dir / "out";
  std::filesystem::create_directories(folder / "busy.csv" / "x");
  std::ofstream(folder / "list.csv", std::ios::binary) << "old rows\n";

  m_prompter.AnswerSaveFile(PathToUtf8(folder / "list"));
  m_prompter.AnswerMessage(PromptAnswer::No);  // then the dialog again: cancelled
  rules.btnActionClick();
  auto asked = m_prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].saveFile.folder, View().HomeFolder());
  const MessageRequest& question = asked[1].message;
  EXPECT_EQ(question.text, "list.csv は既に存在します。\n上書きしますか？");
  EXPECT_EQ(question.caption, "取得情報の保存先を指定してください");
  EXPECT_EQ(question.buttons, PromptButtons::YesNo);
  EXPECT_EQ(question.defaultAnswer, PromptAnswer::No);
  ASSERT_EQ(asked[2].kind, ScriptedPrompter::Kind::SaveFile);
  EXPECT_EQ(asked[2].saveFile.proposedName, "list.csv");
  EXPECT_EQ(asked[2].saveFile.folder, PathToUtf8(folder));
  std::ifstream kept(folder / "list.csv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old rows\n");
  EXPECT_FALSE(rules.WorkerRunning());

  m_prompter.Forget();
  m_prompter.AnswerSaveFile(PathToUtf8(folder / "busy"));
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  rules.btnActionClick();
  asked = m_prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].message.text, "busy.csv は既に存在します。\n上書きしますか？");
  // The cause line before it is the platform's (a folder cannot be opened as a file).
  EXPECT_TRUE(asked[2].message.text.ends_with("ファイルを作成できませんでした。\n" +
                                              PathToUtf8(folder / "busy.csv")))
      << asked[2].message.text;
  EXPECT_FALSE(rules.WorkerRunning());

  // A file the run could not open is not remembered: the next dialog opens
  // where it opened before.
  m_prompter.Forget();
  rules.btnActionClick();
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].saveFile.folder, View().HomeFolder());
}

// The dialog's workbook type: the run writes its CSV file under the same
// name, and the workbook beside it once the run has ended. Switching the type
// over a name with the other type's extension replaces that extension, and a
// CSV run leaves a workbook of an earlier run as it was, saying so.
TEST_F(RunControlRulesTest, TheWorkbookTypeKeepsTheCsvFileUnderItsName) {
  const struct {
    const char* typed;
    std::size_t type;  // the dialog's file type: 1 is the workbook
    const char* stem;
    bool workbook;
    bool olderWorkbook = false;  // a workbook of that name is there before the run
  } cases[] = {
      {"chosen", 1, "chosen", true},         {"typed.xlsx", 1, "typed", true},
      {"proposed.csv", 1, "proposed", true}, {"plain", 0, "plain", false},
      {"back.xlsx", 0, "back", false},       {"kept", 0, "kept", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WindowRules& rules = Open();
    rules.SetPacer(m_pacer);
    const std::filesystem::path xlsx = m_dir / (std::string(c.stem) + ".xlsx");
    if (c.olderWorkbook) std::ofstream(xlsx) << "an earlier run's workbook";
    m_prompter.Forget();
    m_prompter.AnswerSaveFile(PathToUtf8(m_dir / c.typed), c.type);
    rules.btnActionClick();
    const std::filesystem::path csv = m_dir / (std::string(c.stem) + ".csv");
    EXPECT_EQ(rules.OutputPath(), PathToUtf8(csv));
    RunQueuedUntil([&] { return !rules.WorkerRunning(); });
    // The run ends unreachable: its one box, and no box about the workbook.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"save", "Error"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(csv));
    EXPECT_EQ(std::filesystem::is_regular_file(xlsx), c.workbook || c.olderWorkbook);
    if (std::string(c.typed) != c.stem) {
      EXPECT_FALSE(std::filesystem::exists(m_dir / (std::string(c.typed) + ".csv")));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / (std::string(c.stem) + ".csv.xlsx")));
    const std::string& text = m_prompter.AskedSoFar().back().message.text;
    // The end message names the file the user asked for.
    EXPECT_NE(text.find(std::string(": ") + c.stem + (c.workbook ? ".xlsx" : ".csv")),
              std::string::npos)
        << text;
    const std::string older =
        std::string(c.stem) + ".xlsx は以前の実行で作ったもので、このCSVファイルより古い内容です。";
    EXPECT_EQ(text.find(older) != std::string::npos, c.olderWorkbook) << text;
    if (c.olderWorkbook) {
      EXPECT_EQ(test::ReadBytes(xlsx), "an earlier run's workbook");
      EXPECT_NE(test::ReadBytes(m_dir / (std::string(c.stem) + ".log")).find(older),
                std::string::npos);
    }
  }
}

// The next dialog opens in the folder and with the type of the last file a
// run could open; a file another program holds is named before anything is
// asked about it, and its folder is not remembered.
TEST_F(RunControlRulesTest, TheDialogRemembersTheFolderAndTypeOfARunThatStarted) {
  WindowRules& rules = Open();
  rules.SetPacer(m_pacer);
  PickTopCategory(1);
  const std::filesystem::path first = m_dir / "first";
  const std::filesystem::path held = m_dir / "held";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(held);
  m_prompter.AnswerSaveFile(PathToUtf8(first / "メルカリ商品一覧_レディース.csv"), 1);
  rules.btnActionClick();
  RunQueuedUntil([&] { return !rules.WorkerRunning(); });
  EXPECT_TRUE(std::filesystem::is_regular_file(first / "メルカリ商品一覧_レディース.xlsx"));

  // Rows in it: the continue question would come if the holder were not found first.
  std::ofstream(held / "busy.csv") << "header\nrow\n";
  const LockedFile otherRun = LockedFile::OpenExisting(held / "busy.csv");
  m_prompter.Forget();
  m_prompter.AnswerSaveFile(PathToUtf8(held / "busy.csv"));
  rules.btnActionClick();
  auto asked = m_prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].saveFile.folder, PathToUtf8(first));
  EXPECT_EQ(asked[0].saveFile.type, 1u);
  EXPECT_EQ(asked[0].saveFile.proposedName, "メルカリ商品一覧_レディース.xlsx");
  EXPECT_EQ(asked[1].message.text, InUseMessage(PathToUtf8(held / "busy.csv")));
  EXPECT_FALSE(rules.WorkerRunning());

  m_prompter.Forget();
  rules.btnActionClick();  // cancelled
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].saveFile.folder, PathToUtf8(first));
}

// The questions of a running run, answered No: the run goes on to its own end.
TEST_F(RunControlRulesTest, TheCancelAndCloseQuestionsAnsweredNoLeaveTheRunGoing) {
  const struct {
    const char* label;
    std::function<void(WindowRules&)> press;
    const char* text;
    const char* caption;
  } cases[] = {
      {"cancel", [](WindowRules& rules) { rules.btnCancelClick(); },
       "取得処理を中断します。\nよろしいですか？", "中断確認"},
      {"close", [](WindowRules& rules) { EXPECT_FALSE(rules.FormCloseQuery()); },
       "取得処理の実行中ですが終了しますか？", "終了確認"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WindowRules& rules = Open();
    StartRun(PathToUtf8(m_dir / (std::string(c.label) + ".csv")));
    ASSERT_TRUE(rules.WorkerRunning());  // its end call waits for this thread
    m_prompter.Forget();
    m_prompter.AnswerMessage(PromptAnswer::No);
    c.press(rules);
    ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
    ExpectQuestion(m_prompter.AskedSoFar()[0].message, c.text, c.caption);
    EXPECT_EQ(rules.EndState(), RunEndState::RunOk);
    EXPECT_TRUE(View().Enabled(btnCancel));
    EXPECT_TRUE(rules.WorkerRunning());

    RunQueuedUntil([&] { return !rules.WorkerRunning(); });
    EXPECT_TRUE(View().Enabled(btnAction));
    EXPECT_EQ(std::count(View().log.begin(), View().log.end(), "end"), 0);  // the window stays
    EXPECT_FALSE(std::filesystem::exists(Paths().SettingsFile()));
  }
}

// A run cancelled in the window: the produced line its log ends with says so.
TEST_F(RunControlRulesTest, ACancelledRunsLogEndsSayingSo) {
  WindowRules& rules = Open();
  StartRun(PathToUtf8(m_dir / "cancelled.csv"));
  ASSERT_TRUE(rules.WorkerRunning());  // its end call waits for this thread
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  rules.btnCancelClick();
  RunQueuedUntil([&] { return !rules.WorkerRunning(); });
  std::ifstream in(m_dir / "cancelled.log", std::ios::binary);
  const std::string log(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(log.empty());
  const std::string lastLine = log.substr(log.rfind('\n', log.size() - 2) + 1);
  EXPECT_EQ(lastLine.rfind("0件を保存しました（", 0), 0u) << lastLine;
  EXPECT_TRUE(lastLine.ends_with("中断しました。\n") || lastLine.ends_with("中断しました。\r\n"))
      << lastLine;
}

// A database that cannot give the top category's code stops the start: the
// run would otherwise search every category, and the chosen file stays as it was.
TEST_F(RunControlRulesTest, TopCategoryCodeUnreadableStopsTheStart) {
  WindowRules& rules = Open();
  PickTopCategory(1);
  sqlite::Connection(Paths().DatabaseFile(), sqlite::Connection::Mode::OpenExisting)
      .Execute("ALTER TABLE T01_Category1 RENAME TO T01_Gone");
  const std::filesystem::path file = m_dir / "kept.csv";
  std::ofstream(file) << "kept";
  m_prompter.Forget();
  m_prompter.AnswerSaveFile(PathToUtf8(file));
  m_prompter.AnswerMessage(PromptAnswer::Yes);  // replace it
  rules.btnActionClick();

  const auto& asked = m_prompter.AskedSoFar();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().message.caption, kApplicationTitle);
  EXPECT_EQ(asked.back().message.icon, PromptIcon::Error);
  EXPECT_FALSE(rules.WorkerRunning());
  EXPECT_TRUE(View().Enabled(btnAction));
  EXPECT_FALSE(View().Enabled(btnCancel));
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

}  // namespace
}  // namespace brisvane::test
