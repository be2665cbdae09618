// The filter rules, headless: the count box and its arrows, the
// item-condition boxes, the seller and photo options, the folder browser.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "WindowRulesFixture.h"

namespace brisvane::test {
namespace {

using enum ControlId;

class FilterRulesTest : public WindowRulesTest {
 protected:
  void SetUp() override {
    WindowRulesTest::SetUp();
    Open();
  }

  std::array<bool, 6> Conditions() const {
    std::array<bool, 6> marks{};
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = m_view->Checked(kConditionBoxes[i]);
    return marks;
  }
};

TEST_F(FilterRulesTest, LeavingTheCountBoxClampsTheTypedCount) {
  EXPECT_EQ(View().Text(txtCount), "99999");  // no settings file yet
  const struct {
    const char* typed;
    int count;
  } cases[] = {{"42", 42},
               {"0042", 42},
               {"１２", 12},
               {"１,５００", 1500},
               {"0", 1},
               {"00000", 1},
               {"1", 1},
               {"99999", CountCeiling},
               {"100000", CountCeiling},
               {"", CountCeiling}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    View().focus = txtCount;
    View().SetText(txtCount, c.typed);
    View().SetFocus(txtWord);  // leaving the box runs its exit handler
    EXPECT_EQ(m_rules->PerCategoryCount(), c.count);
    EXPECT_EQ(View().Text(txtCount), std::to_string(c.count));
  }
}

TEST_F(FilterRulesTest, ArrowsConfirmATypedCountThenStepWithinRange) {
  WindowRules& rules = *m_rules;
  // A typed value is confirmed (the box loses the focus) before the step.
  View().focus = txtCount;
  View().SetText(txtCount, "5");
  rules.UpdownChangingEx(UpDownDirection::Up);  // the typed 5 counts, not the 99999 before it
  EXPECT_EQ(rules.PerCategoryCount(), 6);
  EXPECT_EQ(View().Text(txtCount), "6");
  EXPECT_EQ(View().focus, Updown);

  View().focus = txtCount;
  View().SetText(txtCount, "2");
  for (int i = 0; i < 3; ++i) rules.UpdownChangingEx(UpDownDirection::Down);
  EXPECT_EQ(View().Text(txtCount), "1");  // down at 1 keeps 1

  View().focus = txtCount;
  View().SetText(txtCount, "99998");
  rules.UpdownChangingEx(UpDownDirection::Up);
  rules.UpdownChangingEx(UpDownDirection::Up);
  EXPECT_EQ(View().Text(txtCount), "99999");  // up at the ceiling keeps it
  EXPECT_EQ(rules.PerCategoryCount(), CountCeiling);

  // Without focus in the box the step starts from the confirmed count.
  View().SetText(txtCount, "7");  // never confirmed
  rules.UpdownChangingEx(UpDownDirection::Down);
  EXPECT_EQ(View().Text(txtCount), "99998");
}

TEST_F(FilterRulesTest, AllConditionsBoxAndTheSixMirrorEachOther) {
  Click(chkConditionAll);
  EXPECT_EQ(Conditions(), (std::array<bool, 6>{true, true, true, true, true, true}));

  Click(chkCondition4);  // clearing one clears the all-box only
  EXPECT_FALSE(View().Checked(chkConditionAll));
  EXPECT_EQ(Conditions(), (std::array<bool, 6>{true, true, true, false, true, true}));

  Click(chkCondition4);  // the last missing one checks it again
  EXPECT_TRUE(View().Checked(chkConditionAll));

  Click(chkConditionAll);
  EXPECT_EQ(Conditions(), (std::array<bool, 6>{}));

  // One by one: the all-box follows at the sixth.
  for (ControlId box :
       {chkCondition1, chkCondition2, chkCondition3, chkCondition4, chkCondition5}) {
    Click(box);
    EXPECT_FALSE(View().Checked(chkConditionAll));
  }
  Click(chkCondition6);
  EXPECT_TRUE(View().Checked(chkConditionAll));
}

TEST_F(FilterRulesTest, SellerAndPhotoBoxesEnableTheirControlsAndKeepTheText) {
  const struct {
    ControlId box;
    ControlId text, other;
  } cases[] = {{chkSeller, txtSeller, lblSeller}, {chkImgSave, txtDirPath, btnDirPath}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Spec(c.box).name);
    EXPECT_FALSE(View().Enabled(c.text));
    EXPECT_FALSE(View().Enabled(c.other));
    Click(c.box);
    EXPECT_TRUE(View().Enabled(c.text));
    EXPECT_TRUE(View().Enabled(c.other));
    View().SetText(c.text, "123456789");
    Click(c.box);
    EXPECT_FALSE(View().Enabled(c.text));
    EXPECT_FALSE(View().Enabled(c.other));
    EXPECT_EQ(View().Text(c.text), "123456789");
    Click(c.box);
    EXPECT_EQ(View().Text(c.text), "123456789");
  }
}

TEST_F(FilterRulesTest, FolderBrowserResultEndsWithOneSeparator) {
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  Click(chkImgSave);
  const struct {
    std::optional<std::string> chosen;
    std::string shown;
  } cases[] = {{"photos", "photos" + sep},
               {"data" + sep, "data" + sep},
               {"data/", "data/"},       // a forward slash also ends a folder
               {std::nullopt, "data/"},  // cancelled: unchanged
               {"", "data/"}};           // nothing chosen: unchanged
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    m_prompter.Forget();
    m_prompter.AnswerFolder(c.chosen);
    m_rules->btnDirPathClick();
    ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
    EXPECT_EQ(m_prompter.AskedSoFar()[0].kind, ScriptedPrompter::Kind::BrowseFolder);
    EXPECT_EQ(m_prompter.AskedSoFar()[0].folderTitle, "フォルダを指定して下さい。");
    EXPECT_EQ(View().Text(txtDirPath), c.shown);
  }
}

}  // namespace
}  // namespace brisvane::test
