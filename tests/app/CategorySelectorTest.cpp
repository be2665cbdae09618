// The category selector's widgets reach their rules (whose cases are in
// tests/ui's CategoryRulesTest): the tree shows the nodes, pointer and Space
// toggle, expand and collapse, the wheel on the list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "WindowFixture.h"
#include "app/CategoryTreeControl.h"

namespace brisvane::test {
namespace {

// Positions in "レディース" (top category 1).
enum : int { kTops, kTShirt, kKnit, kTopsOther, kJackets, kCoat, kJacketsOther, kNodeCount };

class CategorySelectorTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenWindow();
  }

  // The rules part behind the widgets; the tests read node counts, marks and snapshots from it
  // rather than from the Qt items.
  CategoryRules& Selector() { return m_window->Rules().Categories(); }
  QTreeWidgetItem* Node(int position) { return m_window->TreeNode(position); }

  // The marks of every node, "1" checked, "0" clear.
  std::string Marks() {
    std::string marks;
    for (int i = 0; i < Selector().NodeCount(); ++i) {
      marks += Selector().IsNodeChecked(i) ? '1' : '0';
    }
    return marks;
  }

  void PressSpaceOn(int position) {
    // The Space key acts on the tree's current node, so the node is made current before the key is
    // sent to the tree widget.
    m_window->TreeView->setCurrentItem(Node(position));
    QTest::keyClick(m_window->TreeView, Qt::Key_Space);
  }

  QPoint CheckBoxOf(int position) {
    CategoryTreeControl* tree = m_window->TreeView;
    QTreeWidgetItem* node = Node(position);
    // The node is scrolled into view first so that its rectangle from visualItemRect lies in the
    // viewport the click is sent to.
    tree->scrollToItem(node);
    // Builds an item option that has a check indicator and the node's caption and font, and asks
    // the tree's style where it draws the indicator; its centre is the point on the box.
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(node);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = node->text(0);
    option.font = tree->font();
    return tree->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
        .center();
  }

  void ClickCheckBoxOf(int position) {
    // Pointer events go to the viewport, not the tree widget, so the click is sent there with
    // viewport coordinates.
    QTest::mouseClick(m_window->TreeView->viewport(), Qt::LeftButton, {}, CheckBoxOf(position));
  }
};

TEST_F(CategorySelectorTest, PickingATopCategoryFillsTheTreeInItsBindingOrder) {
  // Before any pick the list shows its first item and the tree holds no node.
  EXPECT_EQ(m_window->cmbCtgr->currentIndex(), 0);
  EXPECT_EQ(Selector().NodeCount(), 0);

  PickTopCategory(1);
  const std::vector<TreeNodeInfo>& tree = Selector().Snapshot();
  // Every widget item must match the snapshot at the same position, both in caption and in the
  // position the window maps it back to.
  ASSERT_EQ(tree.size(), static_cast<std::size_t>(kNodeCount));
  for (std::size_t i = 0; i < tree.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Node(static_cast<int>(i))->text(0).toStdString(), tree[i].caption);
    EXPECT_EQ(m_window->PositionOfNode(Node(static_cast<int>(i))), static_cast<int>(i));
  }
  EXPECT_EQ(Node(kTShirt)->parent(), Node(kTops));
  EXPECT_EQ(Node(kCoat)->parent(), Node(kJackets));
  EXPECT_FALSE(m_window->TreeView->isExpanded(m_window->TreeView->indexFromItem(Node(kTops))));
  EXPECT_EQ(m_window->TreeView->currentItem(), Node(0));
  EXPECT_TRUE(m_window->TreeView->hasFocus());
  EXPECT_TRUE(m_window->chkItem->isEnabled());

  // A picked category replaces the whole tree: three top-level items and no children.
  PickTopCategory(2);  // second-level categories without children: a flat tree
  EXPECT_EQ(m_window->TreeView->topLevelItemCount(), 3);
  EXPECT_EQ(Node(1)->text(0), " カメラ");
}

TEST_F(CategorySelectorTest, PositionZeroEmptiesTheTreeAndDisablesItsButtons) {
  PickTopCategory(1);
  // The select-all box is checked first so that the test shows picking position 0 also clears it.
  m_window->chkItem->click();
  PickTopCategory(0);
  EXPECT_EQ(Selector().NodeCount(), 0);
  EXPECT_EQ(m_window->TreeView->topLevelItemCount(), 0);
  EXPECT_FALSE(m_window->chkItem->isChecked());
  for (QWidget* off : std::initializer_list<QWidget*>{m_window->chkItem, m_window->spbExpand,
                                                      m_window->spbCollapse}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }
}

TEST_F(CategorySelectorTest, SpaceTogglesWithParentAndChildRules) {
  PickTopCategory(1);
  const struct {
    const char* step;
    int position;
    const char* marks;  // after the Space on that position
  } steps[] = {
      {"check a child: parent stays clear", kTShirt, "0100000"},
      {"checking a parent checks all its children", kTops, "1111000"},
      {"clearing a child clears the parent", kKnit, "0101000"},
  };
  // The steps build on each other: after Space on kTops gives "1111000", Space on kKnit clears
  // kKnit (2) and its parent kTops (0), leaving "0101000".
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    PressSpaceOn(s.position);
    EXPECT_EQ(Marks(), s.marks);
  }
}

TEST_F(CategorySelectorTest, PointerClickOnTheBoxTogglesAndPropagates) {
  PickTopCategory(1);
  // Expanding first puts the children's boxes on screen, so kKnit's box can be hit.
  m_window->spbExpand->click();
  ClickCheckBoxOf(kTops);
  EXPECT_EQ(Marks(), "1111000");
  ClickCheckBoxOf(kKnit);
  EXPECT_EQ(Marks(), "0101000");
  // A click on the caption, away from the box, selects without toggling.
  const QRect caption = m_window->TreeView->visualItemRect(Node(kCoat));
  // Four pixels in from the right edge of kCoat's row lies on the caption, well away from the
  // check box at the left.
  QTest::mouseClick(m_window->TreeView->viewport(), Qt::LeftButton, {},
                    QPoint(caption.right() - 4, caption.center().y()));
  EXPECT_EQ(m_window->TreeView->currentItem(), Node(kCoat));
  EXPECT_EQ(Marks(), "0101000");
}

TEST_F(CategorySelectorTest, ACollapsedParentShowsItsPartlyCheckedChildren) {
  PickTopCategory(1);
  m_window->spbExpand->click();
  ClickCheckBoxOf(kKnit);
  // Collapsing hides kKnit, so kTops shows as partly checked while kJackets, with no checked
  // child, stays clear.
  m_window->spbCollapse->click();
  EXPECT_EQ(Node(kTops)->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(Node(kJackets)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Marks(), "0010000");  // partly checked is not checked
  ClickCheckBoxOf(kTops);         // a click checks the parent and all its children
  EXPECT_EQ(Node(kTops)->checkState(0), Qt::Checked);
  EXPECT_EQ(Marks(), "1111000");
  PressSpaceOn(kTops);
  EXPECT_EQ(Marks(), "0000000");
  EXPECT_EQ(Node(kTops)->checkState(0), Qt::Unchecked);
}

TEST_F(CategorySelectorTest, SelectAllBoxSetsEveryNodeAndFollowsUserChanges) {
  PickTopCategory(1);
  m_window->chkItem->click();
  // Seven nodes, all checked.
  EXPECT_EQ(Marks(), "1111111");

  PressSpaceOn(kCoat);  // clearing one node clears the box, not the others
  EXPECT_FALSE(m_window->chkItem->isChecked());
  // Space on kCoat (5) clears it and its parent kJackets (4): "1111001".
  EXPECT_EQ(Marks(), "1111001");

  PressSpaceOn(kCoat);  // everything checked again: the box follows
  EXPECT_TRUE(m_window->chkItem->isChecked());
}

TEST_F(CategorySelectorTest, ExpandAndCollapseWholeTree) {
  PickTopCategory(1);
  CategoryTreeControl* tree = m_window->TreeView;
  tree->setCurrentItem(Node(kCoat));
  m_window->spbExpand->click();  // "-" expands
  EXPECT_TRUE(Node(kTops)->isExpanded());
  EXPECT_TRUE(Node(kJackets)->isExpanded());
  // Both buttons move the current node back to position 0 and give the tree the focus, wherever
  // the current node was.
  EXPECT_EQ(tree->currentItem(), Node(0));
  EXPECT_TRUE(tree->hasFocus());

  tree->setCurrentItem(Node(kJackets));
  m_window->spbCollapse->click();  // "+" collapses
  EXPECT_FALSE(Node(kTops)->isExpanded());
  EXPECT_FALSE(Node(kJackets)->isExpanded());
  EXPECT_EQ(tree->currentItem(), Node(0));
}

TEST_F(CategorySelectorTest, ExpandAndCollapseOnAnEmptyTreeDoNothing) {
  PickTopCategory(3);  // a top category with nothing below it
  EXPECT_EQ(Selector().NodeCount(), 0);
  // A top category with no nodes leaves the expand button enabled, so its click reaches the rules
  // and must change neither the focus nor the current node.
  EXPECT_TRUE(m_window->spbExpand->isEnabled());
  m_window->txtWord->setFocus();
  m_window->spbExpand->click();
  m_window->spbCollapse->click();
  EXPECT_TRUE(m_window->txtWord->hasFocus());
  EXPECT_EQ(m_window->TreeView->currentItem(), nullptr);
  PressSpaceOn(0);  // no node: nothing to toggle
  EXPECT_FALSE(m_window->chkItem->isChecked());
}

TEST_F(CategorySelectorTest, WheelStepsOnlyAFocusedListAndTheSamePickKeepsTheMarks) {
  QComboBox* list = m_window->cmbCtgr;
  PickTopCategory(1);
  // Checking kJackets and its children gives marks that are not all clear, so keeping them can be
  // told apart from a tree filled anew.
  Selector().PropagateCheck(kJackets, true);
  const std::string marks = Marks();
  const auto wheelDown = [list] {
    const QPointF at = list->rect().center();
    // A vertical angle delta of -120 is one wheel step downwards.
    QWheelEvent step(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &step);
  };

  m_window->txtWord->setFocus();
  wheelDown();
  // With the focus elsewhere the list stays at index 1, picked before, and neither the tree nor
  // the focus changes.
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(Marks(), marks);
  EXPECT_TRUE(m_window->txtWord->hasFocus());

  PickTopCategory(1);  // the category already shown
  EXPECT_EQ(Marks(), marks);

  list->setFocus();
  // With the focus on the list, the same step moves it from 1 to 2 and refills the tree.
  wheelDown();
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_EQ(Selector().NodeCount(), 3);  // the tree of "家電"
}

}  // namespace
}  // namespace brisvane::test
