// The start button's refusals, headless: each shows its one message, keeps
// what the checks normalised, and leaves the window idle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "WindowRulesFixture.h"
#include "support/ExpectRefusal.h"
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
  std::ofstream(m_dir / "list.csv") << "rows of another run";
  const LockedFile otherRun = LockedFile::OpenExisting(m_dir / "list.csv");  // as a run holds it
  const auto seller = [this](const char* text) {
    View().SetChecked(chkSeller, true);
    View().SetText(txtSeller, text);
  };
  const struct {
    const char* label;
    std::function<void()> setup;
    const char* message;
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
       messages::kOutputInUse, inUse,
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
    if (c.saveAnswer) {
      m_prompter.AnswerSaveFile(*c.saveAnswer);
      m_prompter.AnswerMessage(PromptAnswer::Yes);  // replace the existing file
    }
    rules.btnActionClick();

    ExpectRefusalShown(m_prompter, c.message, c.saveAnswer.has_value());
    if (testing::Test::HasFatalFailure()) return;
    if (c.expect) c.expect();
    EXPECT_TRUE(View().Enabled(btnAction));  // nothing locked
    EXPECT_FALSE(View().Enabled(btnCancel));
    EXPECT_FALSE(rules.WorkerRunning());
  }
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
