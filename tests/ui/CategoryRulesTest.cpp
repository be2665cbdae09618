// The category rules, headless: fill order and codes, the marks between
// parents and children, the select-all box, and what a run reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowRulesFixture.h"

namespace brisvane::test {
namespace {

using enum ControlId;

// The test database's "レディース" (position 1) has the tree
// 0 トップス [1 Tシャツ, 2 ニット, 3 その他], 4 ジャケット [5 コート, 6 その他];
// "家電" (position 2) has three nodes without children.
class CategoryRulesTest : public WindowRulesTest {
 protected:
  void SetUp() override {
    WindowRulesTest::SetUp();
    Open();
  }

  CategoryRules& Selector() { return m_rules->Categories(); }
};

TEST_F(CategoryRulesTest, PickingATopCategoryFillsTheTreeInItsBindingOrder) {
  EXPECT_EQ(Selector().NodeCount(), 0);
  PickTopCategory(1);
  const std::vector<TreeNodeInfo> expected = {
      {0, -1, " トップス", "11"}, {1, 0, " Tシャツ", "111"},    {1, 0, " ニット", "112"},
      {1, 0, " その他", "113"},   {0, -1, " ジャケット", "12"}, {1, 4, " コート", "121"},
      {1, 4, " その他", "122"}};
  const std::vector<TreeNodeInfo>& shown = View().nodes;  // what the view was given
  for (const std::vector<TreeNodeInfo>* tree : {&Selector().Snapshot(), &shown}) {
    ASSERT_EQ(tree->size(), expected.size());
    for (std::size_t i = 0; i < tree->size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ((*tree)[i].level, expected[i].level);
      EXPECT_EQ((*tree)[i].parent, expected[i].parent);
      EXPECT_EQ((*tree)[i].caption, expected[i].caption);
      EXPECT_EQ((*tree)[i].code, expected[i].code);
    }
  }
  EXPECT_EQ(Marks(), "0000000");  // new nodes start clear
  EXPECT_EQ(View().currentNode, 0);
  EXPECT_EQ(View().focus, TreeView);
  EXPECT_TRUE(View().Enabled(chkItem));
  EXPECT_TRUE(View().Enabled(spbExpand));

  PickTopCategory(2);  // second-level categories without children: a flat tree
  EXPECT_EQ(Selector().NodeCount(), 3);
  for (const TreeNodeInfo& node : Selector().Snapshot()) EXPECT_EQ(node.level, 0);
}

TEST_F(CategoryRulesTest, PositionZeroEmptiesTheTreeAndDisablesItsButtons) {
  PickTopCategory(1);
  Click(chkItem);
  PickTopCategory(0);
  EXPECT_EQ(Selector().NodeCount(), 0);
  EXPECT_TRUE(View().nodes.empty());
  EXPECT_TRUE(Selector().CheckedLeafPositions().empty());
  EXPECT_FALSE(View().Checked(chkItem));
  for (ControlId off : {chkItem, spbExpand, spbCollapse}) {
    EXPECT_FALSE(View().Enabled(off)) << Spec(off).name;
  }
}

TEST_F(CategoryRulesTest, TogglingFollowsParentAndChildRules) {
  PickTopCategory(1);
  const struct {
    const char* step;
    int position;
    const char* marks;  // after toggling that position
  } steps[] = {
      {"check a child: parent stays clear", kTShirt, "0100000"},
      {"check another child", kKnit, "0110000"},
      {"the last clear child checks the parent", kTopsOther, "1111000"},
      {"clearing a child clears the parent", kKnit, "0101000"},
      {"checking a parent checks all its children", kTops, "1111000"},
      {"clearing a parent clears all its children", kTops, "0000000"},
      // The same name under another parent: only its own parent moves.
      {"other parent's child", kJacketsOther, "0000001"},
      {"its sibling checks its own parent", kCoat, "0000111"},
      {"clearing it clears that parent", kJacketsOther, "0000010"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    ToggleNode(s.position);
    EXPECT_EQ(Marks(), s.marks);
  }
}

// "C" checked, "P" partly checked, "-" clear: what the rules decide for each
// node and what the view was told to show.
TEST_F(CategoryRulesTest, AParentShowsPartlyCheckedWhileOnlySomeChildrenAre) {
  PickTopCategory(1);
  const auto shown = [this] {
    std::string decided, told;
    for (int i = 0; i < Selector().NodeCount(); ++i) {
      const NodeMark mark = Selector().MarkOf(i);
      decided += mark == NodeMark::Checked ? 'C' : mark == NodeMark::Partly ? 'P' : '-';
      const auto at = static_cast<std::size_t>(i);
      told += View().marks[at] ? 'C' : View().partlyShown[at] ? 'P' : '-';
    }
    EXPECT_EQ(told, decided);
    return decided;
  };
  const struct {
    const char* step;
    int position;
    const char* shown;  // after toggling that position
  } steps[] = {
      {"one child of three", kTShirt, "PC-----"},
      {"two of three", kKnit, "PCC----"},
      {"all three: checked, not partly", kTopsOther, "CCCC---"},
      {"one cleared again", kKnit, "PC-C---"},
      {"clicking the partly parent checks it all", kTops, "CCCC---"},
      {"clearing the parent clears it all", kTops, "-------"},
      {"the other parent alone", kCoat, "----PC-"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    ToggleNode(s.position);
    EXPECT_EQ(shown(), s.shown);
  }
  Click(chkItem);  // select all, then none: nothing stays partly checked
  EXPECT_EQ(shown(), "CCCCCCC");
  Click(chkItem);
  EXPECT_EQ(shown(), "-------");
  EXPECT_EQ(Selector().MarkOf(-1), NodeMark::Clear);
  EXPECT_EQ(Selector().MarkOf(kNodeCount), NodeMark::Clear);
}

TEST_F(CategoryRulesTest, SelectAllBoxSetsEveryNodeAndFollowsUserChanges) {
  PickTopCategory(1);
  Click(chkItem);
  EXPECT_EQ(Marks(), "1111111");

  ToggleNode(kCoat);  // clearing one node clears the box, not the others
  EXPECT_FALSE(View().Checked(chkItem));
  EXPECT_EQ(Marks(), "1111001");

  ToggleNode(kCoat);  // everything checked again: the box follows
  EXPECT_TRUE(View().Checked(chkItem));
  EXPECT_EQ(Marks(), "1111111");

  Click(chkItem);
  EXPECT_EQ(Marks(), "0000000");

  // A flat tree: one checked node is not "all".
  PickTopCategory(2);
  ToggleNode(1);
  EXPECT_EQ(Marks(), "010");
  EXPECT_FALSE(View().Checked(chkItem));
  ToggleNode(0);
  ToggleNode(2);
  EXPECT_TRUE(View().Checked(chkItem));
}

TEST_F(CategoryRulesTest, SetNodeCheckedTouchesOneNodeOnly) {
  PickTopCategory(1);
  Selector().SetNodeChecked(kTops, true);
  Selector().SetNodeChecked(kCoat, true);
  EXPECT_EQ(Marks(), "1000010");
  EXPECT_FALSE(View().Checked(chkItem));
  Selector().SetNodeChecked(99, true);  // outside the tree: nothing
  EXPECT_EQ(Marks(), "1000010");
}

TEST_F(CategoryRulesTest, RunReadsCheckedLeavesInTreeOrder) {
  PickTopCategory(1);
  ToggleNode(kJackets);  // a parent stands for its children
  ToggleNode(kKnit);
  EXPECT_EQ(Selector().CheckedLeafPositions(), (std::vector<int>{kKnit, kCoat, kJacketsOther}));
  PickTopCategory(2);
  ToggleNode(2);
  EXPECT_EQ(Selector().CheckedLeafPositions(), (std::vector<int>{2}));
}

TEST_F(CategoryRulesTest, ExpandAndCollapseWholeTree) {
  PickTopCategory(1);
  View().currentNode = kCoat;
  m_rules->spbButtonClick(spbExpand);
  EXPECT_EQ(View().expanded, std::vector<bool>(kNodeCount, true));
  EXPECT_EQ(View().currentNode, 0);
  View().currentNode = kJackets;
  m_rules->spbButtonClick(spbCollapse);
  EXPECT_EQ(View().expanded, std::vector<bool>(kNodeCount, false));
  EXPECT_EQ(View().currentNode, 0);
}

}  // namespace
}  // namespace brisvane::test
