// The settings file db/bv.ini through the window: a file reaches the widgets
// (the rules' cases are in tests/ui's SettingsRulesTest), what a close
// writes, and a save followed by a load.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <fstream>
#include <functional>
#include <sstream>

#include "WindowFixture.h"
#include "app/CategoryTreeControl.h"
#include "app/NumberEdit.h"
#include "support/FileBytes.h"

namespace brisvane::test {
namespace {

// The key names of the file, in file order.
std::vector<std::string> KeysInOrder(const std::string& text) {
  // Any line holding an '=' counts, its key being everything before the first '='. The [Config]
  // header and blank lines have none and are skipped, and "Word=a=b" gives "Word".
  std::vector<std::string> keys;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

// Position i of the tree is marked, for every i, exactly when marks[i] is '1'.
std::string Marks(QtWindowView& w) {
  // One character per node index from 0 to NodeCount()-1, so the string's length is the node
  // count: seven characters for the test tree below.
  std::string marks;
  for (int i = 0; i < w.Rules().Categories().NodeCount(); ++i) {
    marks += w.Rules().Categories().IsNodeChecked(i) ? '1' : '0';
  }
  return marks;
}

// Adds only a way to put a settings file in place before the window opens; each call replaces the
// whole file.
class SettingsTest : public WindowTest {
 protected:
  void WriteSettings(const std::string& lines) {
    // The file always starts with a [Config] header and a CRLF, and the given lines must bring
    // their own CRLF endings. Binary mode keeps the bytes as given. The temporary stream is
    // flushed and closed at the end of the statement, before OpenWindow reads the file.
    std::ofstream(Paths().SettingsFile(), std::ios::binary) << "[Config]\r\n" << lines;
  }
};

// The test database's "レディース" (position 1) has the tree
// 0 トップス [1 Tシャツ, 2 ニット, 3 その他], 4 ジャケット [5 コート, 6 その他].
TEST_F(SettingsTest, FileContentsGiveTheControls) {
  // Each case writes a file holding only its keys, opens a fresh window on it and checks the
  // controls. Keys left out are not checked, and a stored Count of 0 shows as "1".
  const struct {
    const char* label;
    const char* lines;
    std::function<void(QtWindowView&)> expect;
  } cases[] = {
      {"marked children under an unmarked parent", "Category=1\r\nTreeList=0110000\r\n",
       [](QtWindowView& w) {
         // "0110000" marks nodes 1 and 2 under the unmarked node 0. So node 0 is expanded, node 4
         // stays collapsed, node 1 (the first marked position) is current, and the every-node box
         // stays off.
         EXPECT_EQ(w.cmbCtgr->currentIndex(), 1);
         EXPECT_EQ(Marks(w), "0110000");
         EXPECT_TRUE(w.TreeNode(0)->isExpanded());
         EXPECT_FALSE(w.TreeNode(4)->isExpanded());
         EXPECT_EQ(w.TreeView->currentItem(), w.TreeNode(1));
         EXPECT_FALSE(w.chkItem->isChecked());
       }},
      {"every node marked", "Category=1\r\nTreeList=1111111\r\n",
       [](QtWindowView& w) {
         // With all seven marked the every-node box is on, and node 0, again the first marked
         // position, is current.
         EXPECT_TRUE(w.chkItem->isChecked());
         EXPECT_EQ(Marks(w), "1111111");
         EXPECT_EQ(w.TreeView->currentItem(), w.TreeNode(0));
       }},
      {"count 0", "Count=0\r\n", [](QtWindowView& w) { EXPECT_EQ(w.txtCount->text(), "1"); }},
      {"seller box checked", "CheckSeller=1\r\nSeller=123456789\r\n",
       [](QtWindowView& w) {
         // The checked seller box enables both the seller text and its label, and the stored
         // number is shown.
         EXPECT_TRUE(w.chkSeller->isChecked());
         EXPECT_TRUE(w.txtSeller->isEnabled());
         EXPECT_TRUE(w.lblSeller->isEnabled());
         EXPECT_EQ(w.txtSeller->text(), "123456789");
       }},
      {"photo box checked", "CheckImage=1\r\nImageDir=/srv/photos/\r\n",
       [](QtWindowView& w) {
         // CheckImage=1 enables the folder text and its browse button, and the path keeps its
         // trailing slash.
         EXPECT_TRUE(w.txtDirPath->isEnabled());
         EXPECT_TRUE(w.btnDirPath->isEnabled());
         EXPECT_EQ(w.txtDirPath->text(), "/srv/photos/");
       }},
      {"list indexes as stored", "Shipping=7\r\nStatus=-1\r\nOrder=4\r\n",
       [](QtWindowView& w) {
         // A stored 7 and a stored -1 both leave their list with no selection (-1), while Order=4
         // is selected as stored.
         EXPECT_EQ(w.cmbShipping->currentIndex(), -1);
         EXPECT_EQ(w.cmbStatus->currentIndex(), -1);
         EXPECT_EQ(w.cmbOrder->currentIndex(), 4);
       }},
  };
  // Each case opens and closes its own window, so no control state carries into the next case.
  // SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteSettings(c.lines);
    OpenWindow();
    c.expect(*m_window);
    CloseWindow();
  }
}

// SetUp writes no settings file, so the controls keep their starting values: count 99999, the
// default photo folder in a disabled box, and the first top category.
TEST_F(SettingsTest, MissingFileKeepsTheDesignedStart) {
  OpenWindow();
  EXPECT_EQ(m_window->txtCount->text(), "99999");
  EXPECT_EQ(m_window->txtDirPath->text(), QString::fromStdString(m_window->DefaultPhotoFolder()));
  EXPECT_FALSE(m_window->txtDirPath->isEnabled());
  EXPECT_EQ(m_window->cmbCtgr->currentIndex(), 0);
}

// Sets almost every control, closes through close() so the window writes the file, and checks the
// key order and some exact lines. It then opens a new window on that file and checks that the
// values came back.
TEST_F(SettingsTest, CloseWritesEveryKeyInOrderAndTheNextStartReadsThemBack) {
  OpenWindow();
  QtWindowView& w = *m_window;
  // The spaces at both ends are dropped: the file holds "Word=バッグ".
  w.txtWord->setText("  バッグ ");
  w.txtBrand->setText("シャネル");
  w.txtPriceMin->setText("300");
  w.txtPriceMax->setText("5000");
  w.chkSeller->setChecked(true);
  w.txtSeller->setText("123456789");
  w.chkImgSave->setChecked(true);
  w.txtDirPath->setText("/srv/photos/");
  w.cmbShipping->setCurrentIndex(2);
  w.cmbStatus->setCurrentIndex(1);
  w.cmbOrder->setCurrentIndex(3);
  w.chkCondition2->setChecked(true);
  w.chkCondition5->setChecked(true);
  // Picking position 1 as a user does loads that category's tree. Marking node 5 alone gives
  // TreeList 0000010; after the reload, its parent 4 is expanded and node 5 is current.
  PickTopCategory(1);
  w.Rules().Categories().PropagateCheck(5, true);
  w.txtCount->setText("12");
  // txtCountExit confirms the 12 as leaving the box would; the 777 typed after it is never
  // confirmed, so the file and the next window hold 12.
  w.Rules().txtCountExit();
  w.txtCount->setText("777");  // typed, never confirmed by leaving the box

  // close() returns true, so the close is accepted, and the file is already on disk when it is
  // read below.
  EXPECT_TRUE(w.close());
  const std::string text = ReadBytes(Paths().SettingsFile());
  // The full key list in written order. Comparing whole vectors also fails on any extra, missing
  // or repeated key.
  const std::vector<std::string> order = {
      "Brand",        "Word",       "PriceMin",   "PriceMax",    "Seller",
      "ImageDir",     "Shipping",   "Status",     "Order",       "Category",
      "CategoryCode", "Count",      "Condition1", "Condition2",  "Condition3",
      "Condition4",   "Condition5", "Condition6", "CheckSeller", "CheckImage",
      "TreeList",     "TreeCodes",  "SaveFolder", "KnownStreak", "SaveType"};
  EXPECT_EQ(KeysInOrder(text), order);
  // Some whole lines, CRLF included. KnownStreak and SaveType are never set in this test, so their
  // values come from the window's start.
  for (const char* line :
       {"Word=バッグ\r\n", "Count=12\r\n", "TreeList=0000010\r\n", "Category=1\r\n",
        "CategoryCode=1\r\n", "TreeCodes=121\r\n", "Condition5=1\r\n", "Condition6=0\r\n",
        "KnownStreak=30\r\n", "SaveType=0\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  CloseWindow();

  OpenWindow();
  QtWindowView& again = *m_window;
  EXPECT_EQ(again.txtWord->text(), "バッグ");
  EXPECT_EQ(again.txtBrand->text(), "シャネル");
  EXPECT_EQ(again.txtPriceMin->text(), "300");
  EXPECT_EQ(again.txtPriceMax->text(), "5000");
  EXPECT_EQ(again.txtSeller->text(), "123456789");
  EXPECT_TRUE(again.txtSeller->isEnabled());
  EXPECT_EQ(again.txtDirPath->text(), "/srv/photos/");
  EXPECT_TRUE(again.btnDirPath->isEnabled());
  EXPECT_EQ(again.cmbShipping->currentIndex(), 2);
  EXPECT_EQ(again.cmbStatus->currentIndex(), 1);
  EXPECT_EQ(again.cmbOrder->currentIndex(), 3);
  EXPECT_TRUE(again.chkCondition2->isChecked());
  EXPECT_TRUE(again.chkCondition5->isChecked());
  EXPECT_FALSE(again.chkCondition1->isChecked());
  EXPECT_EQ(again.cmbCtgr->currentIndex(), 1);
  EXPECT_EQ(Marks(again), "0000010");
  EXPECT_TRUE(again.TreeNode(4)->isExpanded());
  EXPECT_EQ(again.TreeView->currentItem(), again.TreeNode(5));
  EXPECT_EQ(again.txtCount->text(), "12");
  // The rules hold 12 as well, so the confirmed number came back and not only the box's text.
  EXPECT_EQ(again.Rules().PerCategoryCount(), 12);
}

// The clipboard holds two lines joined by CRLF. After a paste into each one-line box, every box's
// key holds line1, and line2 appears nowhere in the file or after a reload.
TEST_F(SettingsTest, PastedLineBreaksLeaveNoStrayLine) {
  OpenWindow();
  QGuiApplication::clipboard()->setText("line1\r\nline2");
  for (QLineEdit* box :
       {m_window->txtWord, m_window->txtBrand, m_window->txtSeller, m_window->txtDirPath}) {
    box->clear();
    box->paste();
  }
  EXPECT_TRUE(m_window->close());
  const std::string text = ReadBytes(Paths().SettingsFile());
  // A second line written under any key would put line2 somewhere in the file.
  EXPECT_EQ(text.find("line2"), std::string::npos);
  for (const char* line :
       {"Word=line1\r\n", "Brand=line1\r\n", "Seller=line1\r\n", "ImageDir=line1\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  CloseWindow();

  OpenWindow();
  EXPECT_EQ(m_window->txtWord->text(), "line1");
  EXPECT_EQ(m_window->txtDirPath->text(), "line1");
}

TEST_F(SettingsTest, CloseWithoutTheDataFolderWritesNothing) {
  OpenWindow();
  // The whole db folder goes away while the window is open. The close is still accepted, the
  // folder is not made again, and no message is asked.
  std::filesystem::remove_all(Paths().DbFolder());
  EXPECT_TRUE(m_window->close());
  EXPECT_FALSE(std::filesystem::exists(Paths().DbFolder()));
  EXPECT_TRUE(m_prompter.AskedSoFar().empty());
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsShownAndTheWindowStillCloses) {
  OpenWindow();
  // A folder at the file's path makes the write fail. Exactly one message, captioned Brisvane and
  // naming bv.ini, is shown, and close() still returns true.
  std::filesystem::create_directory(Paths().SettingsFile());  // a folder in the file's place
  EXPECT_TRUE(m_window->close());
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.caption, "Brisvane");
  EXPECT_TRUE(m_prompter.AskedSoFar()[0].message.text.find("bv.ini") != std::string::npos);
}

}  // namespace
}  // namespace brisvane::test
