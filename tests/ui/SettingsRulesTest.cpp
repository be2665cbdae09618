// The settings file's rules, headless: what a file gives the controls.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "WindowRulesFixture.h"

namespace brisvane::test {
namespace {

using enum ControlId;

// Each test writes a settings file first and then opens the window on it, in the temporary data
// folder set up by WindowRulesTest.
class SettingsRulesTest : public WindowRulesTest {
 protected:
  void WriteSettings(const std::string& lines) {
    // The section header goes first with CRLF endings, then the case's lines exactly as given; the
    // stream truncates, so no key from an earlier case is left in the file.
    std::ofstream(Paths().SettingsFile(), std::ios::binary) << "[Config]\r\n" << lines;
  }
};

// The test database's "レディース" (position 1) has the tree
// 0 トップス [1 Tシャツ, 2 ニット, 3 その他], 4 ジャケット [5 コート, 6 その他];
// "家電" (position 2) has three nodes without children.
TEST_F(SettingsRulesTest, FileContentsGiveTheControls) {
  // Each case gives the raw lines of one settings file and the checks to run once the window has
  // opened on it.
  const struct {
    const char* label;
    const char* lines;
    std::function<void()> expect;
  } cases[] = {
      {"marked children under an unmarked parent", "Category=1\r\nTreeList=0110000\r\n",
       [this] {
         // TreeList marks positions 1 and 2, both children of トップス, so that parent is expanded
         // while ジャケット, with nothing marked under it, stays closed.
         EXPECT_EQ(View().ListIndex(cmbCtgr), 1);
         EXPECT_EQ(Marks(), "0110000");
         EXPECT_TRUE(View().expanded[0]);
         EXPECT_FALSE(View().expanded[4]);
         // The current node is the first marked position, 1.
         EXPECT_EQ(View().currentNode, 1);
         EXPECT_TRUE(View().currentNodeAtTop);  // the first checked node shows at once
         EXPECT_FALSE(View().Checked(chkItem));
       }},
      {"a list shorter than the tree", "Category=1\r\nTreeList=00001\r\n",
       [this] {
         EXPECT_EQ(Marks(), "0000100");  // a parent's mark alone, its children stay clear
         // Only ジャケット is marked, so it stays closed, and position 4 is the current node.
         EXPECT_FALSE(View().expanded[4]);
         EXPECT_EQ(View().currentNode, 4);
         EXPECT_FALSE(View().Checked(chkItem));
       }},
      {"every node marked", "Category=1\r\nTreeList=1111111\r\n",
       [this] {
         // All seven nodes are marked, so the select-all box is checked and the current node is
         // the first, 0.
         EXPECT_TRUE(View().Checked(chkItem));
         EXPECT_EQ(Marks(), "1111111");
         EXPECT_EQ(View().currentNode, 0);
       }},
      {"every node of a tree without children", "Category=2\r\nTreeList=111\r\n",
       [this] {
         EXPECT_TRUE(View().Checked(chkItem));
         EXPECT_EQ(Marks(), "111");
       }},
      {"all categories ignore the list", "Category=0\r\nTreeList=1111111\r\n",
       [this] {
         // With position 0 no tree is built, so the seven marks have nothing to apply to.
         EXPECT_EQ(View().ListIndex(cmbCtgr), 0);
         EXPECT_EQ(m_rules->Categories().NodeCount(), 0);
         EXPECT_FALSE(View().Checked(chkItem));
       }},
      // Codes win over positions: after a rebuild the positions may have moved.
      {"top category and nodes by code",
       "Category=1\r\nCategoryCode=7\r\nTreeList=1000000\r\n"
       "TreeCodes=72,73\r\n",
       [this] {
         // CategoryCode 7 picks position 2 even though Category says 1; TreeCodes 72 and 73 then
         // mark two of its three nodes, and TreeList is not used.
         EXPECT_EQ(View().ListIndex(cmbCtgr), 2);
         EXPECT_EQ(Marks(), "011");
       }},
      {"a top category whose code is gone", "Category=1\r\nCategoryCode=4\r\nTreeList=1111111\r\n",
       [this] {
         // Code 4 matches no category, so the list falls back to all categories rather than
         // trusting position 1.
         EXPECT_EQ(View().ListIndex(cmbCtgr), 0);
         EXPECT_EQ(m_rules->Categories().NodeCount(), 0);
       }},
      {"node codes of which one is gone", "Category=1\r\nCategoryCode=1\r\nTreeCodes=121,999\r\n",
       [this] {
         EXPECT_EQ(View().ListIndex(cmbCtgr), 1);
         // Code 121 marks position 5, and the unknown 999 is skipped without affecting it.
         EXPECT_EQ(Marks(), "0000010");
       }},
      {"count 0", "Count=0\r\n", [this] { EXPECT_EQ(View().Text(txtCount), "1"); }},
      {"count negative", "Count=-3\r\n", [this] { EXPECT_EQ(m_rules->PerCategoryCount(), 1); }},
      {"count above the ceiling", "Count=100000\r\n",
       [this] {
         // 100000 is clamped to the ceiling, both in the box and in the run's count.
         EXPECT_EQ(View().Text(txtCount), "99999");
         EXPECT_EQ(m_rules->PerCategoryCount(), CountCeiling);
       }},
      {"count unreadable", "Count=12x\r\n",
       [this] { EXPECT_EQ(m_rules->PerCategoryCount(), CountCeiling); }},
      {"count missing, photo folder missing", "Word=かばん\r\n",
       [this] {
         // A missing count gives the ceiling, and a missing photo folder stays empty.
         EXPECT_EQ(View().Text(txtCount), "99999");
         EXPECT_EQ(View().Text(txtWord), "かばん");
         EXPECT_EQ(View().Text(txtDirPath), "");  // not the default folder
       }},
      {"count in range", "Count=42\r\n",
       [this] {
         EXPECT_EQ(View().Text(txtCount), "42");
         EXPECT_EQ(m_rules->PerCategoryCount(), 42);
       }},
      {"seller box checked", "CheckSeller=1\r\nSeller=123456789\r\n",
       [this] {
         EXPECT_TRUE(View().Checked(chkSeller));
         // The seller box being checked enables its text box and label, as its click handler
         // would.
         EXPECT_TRUE(View().Enabled(txtSeller));
         EXPECT_TRUE(View().Enabled(lblSeller));
         EXPECT_EQ(View().Text(txtSeller), "123456789");
       }},
      {"photo box checked", "CheckImage=1\r\nImageDir=/srv/photos/\r\n",
       [this] {
         EXPECT_TRUE(View().Enabled(txtDirPath));
         EXPECT_TRUE(View().Enabled(btnDirPath));
         EXPECT_EQ(View().Text(txtDirPath), "/srv/photos/");
       }},
      {"list indexes as stored", "Shipping=7\r\nStatus=-1\r\nOrder=4\r\n",
       [this] {
         // Shipping 7 and Status -1 both read back as -1, while Order 4 reads back as stored.
         EXPECT_EQ(View().ListIndex(cmbShipping), -1);
         EXPECT_EQ(View().ListIndex(cmbStatus), -1);
         EXPECT_EQ(View().ListIndex(cmbOrder), 4);
       }},
      {"known streak", "KnownStreak=5\r\n", [this] { EXPECT_EQ(m_rules->Form().knownStreak, 5); }},
      {"known streak negative: never early", "KnownStreak=-3\r\n",
       [this] { EXPECT_EQ(m_rules->Form().knownStreak, 0); }},
      {"known streak missing", "Word=x\r\n",
       [this] { EXPECT_EQ(m_rules->Form().knownStreak, kDefaultKnownStreak); }},
      {"six conditions, any non-zero is true",
       "Condition1=1\r\nCondition2=1\r\nCondition3=2\r\nCondition4=1\r\nCondition5=-1\r\n"
       "Condition6=1\r\n",
       [this] { EXPECT_TRUE(View().Checked(chkConditionAll)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Open discards the previous window, so each case sees only the file written just before it.
    WriteSettings(c.lines);
    Open();
    c.expect();
  }
}

}  // namespace
}  // namespace brisvane::test
