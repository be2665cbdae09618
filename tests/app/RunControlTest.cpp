// The start button's refusals reach the widgets, the save dialog opens from
// the button, and the clear button resets the widgets; the rules' cases (the
// refusals, the dialog's texts, the replace question, the clear question) are
// in tests/ui. No run starts here (runs are in RunWindowTest.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>

#include "WindowFixture.h"
#include "app/NumberEdit.h"
#include "run/StartChecks.h"
#include "support/ExpectRefusal.h"
#include "platform/LockedFile.h"

namespace brisvane::test {
namespace {

// Every test starts with the window open.
class RunControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenWindow();
  }

  // The state after a refusal or a cancelled dialog: start and clear are usable, cancel is not, no
  // worker runs and no override cursor is left.
  void ExpectIdle() {
    QtWindowView& w = *m_window;
    EXPECT_TRUE(w.btnAction->isEnabled());
    EXPECT_TRUE(w.btnClear->isEnabled());
    EXPECT_FALSE(w.btnCancel->isEnabled());
    EXPECT_TRUE(w.txtWord->isEnabled());
    EXPECT_FALSE(w.Rules().WorkerRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
};

TEST_F(RunControlTest, EachRefusalShowsItsOneMessageAndKeepsWhatWasNormalised) {
  const std::string photos = (m_dir.path() + "/photos").toStdString();
  std::filesystem::create_directory(photos);
  const std::string inUse = (m_dir.path() + "/list.csv").toStdString();
  // A non-empty file would bring the continue question. Holding it open as a run does makes the
  // start refuse with the in-use message instead. otherRun holds it until the test ends.
  std::ofstream(inUse) << "header\nrow of another run\n";       // the continue question would come
  const LockedFile otherRun = LockedFile::OpenExisting(inUse);  // held as a running run holds it
  const struct {
    const char* label;
    std::function<void(QtWindowView&)> setup;
    std::string message;
    // When set, the refusal comes only after the save dialog, answered with this path.
    std::optional<QString> saveAnswer;  // the save dialog is reached
    std::function<void(QtWindowView&)> expect;
  } cases[] = {
      {"seller of 8 digits",
       [](QtWindowView& w) {
         w.chkSeller->setChecked(true);
         w.txtSeller->setText("12345678");
       },
       messages::kSellerMalformed, std::nullopt, nullptr},
      {"photo folder empty, prices swapped before",
       [](QtWindowView& w) {
         // Min above max is swapped before the folder check. The expect step shows the swap stays
         // after the refusal.
         w.txtPriceMin->setText("5000");
         w.txtPriceMax->setText("300");
         w.chkImgSave->setChecked(true);
         // A folder of spaces alone counts as empty.
         w.txtDirPath->setText("  ");
       },
       messages::kPhotoFolderEmpty, std::nullopt,
       [](QtWindowView& w) {
         EXPECT_EQ(w.txtPriceMin->text(), "300");
         EXPECT_EQ(w.txtPriceMax->text(), "5000");
       }},
      {"output file in use",
       [&photos](QtWindowView& w) {
         w.chkSeller->setChecked(true);
         w.txtSeller->setText(
             "https://jp.mercari.com/user/profile/123456789");  // 45: the box's limit
         w.chkImgSave->setChecked(true);
         w.txtDirPath->setText(QString::fromStdString(photos));
       },
       InUseMessage(inUse), QString::fromStdString(inUse),
       [&photos, &inUse](QtWindowView& w) {
         EXPECT_EQ(w.txtSeller->text(), "123456789");
         EXPECT_EQ(w.txtDirPath->text().toStdString(), photos + "/");
         EXPECT_TRUE(std::filesystem::exists(inUse));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Reopening per case keeps one case's settings out of the next.
    CloseWindow();
    OpenWindow();
    c.setup(*m_window);
    m_prompter.Forget();
    if (c.saveAnswer) m_prompter.AnswerSaveFile(c.saveAnswer->toStdString());
    m_window->btnAction->click();

    ExpectRefusalShown(m_prompter, c.message, c.saveAnswer.has_value());
    // A fatal failure inside the helper returns only from the helper. This stops the loop instead
    // of checking the later steps on a broken state.
    if (testing::Test::HasFatalFailure()) return;
    if (c.expect) c.expect(*m_window);
    ExpectIdle();
  }
}

// The button reaches the start with the chosen top category, and the dialog
// opens in the user's home folder.
TEST_F(RunControlTest, TheStartButtonOpensTheSaveDialogInTheHomeFolder) {
  // Index 1 is レディース, which ends the proposed name.
  PickTopCategory(1);
  // No save answer is scripted, so the dialog comes back cancelled after one recorded request.
  m_window->btnAction->click();  // the dialog is not answered: cancelled
  const auto& asked = m_prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].kind, ScriptedPrompter::Kind::SaveFile);
  EXPECT_EQ(asked[0].saveFile.proposedName, "メルカリ商品一覧_レディース.csv");
  EXPECT_EQ(asked[0].saveFile.folder, QDir::homePath().toStdString());  // nothing saved yet
  ExpectIdle();
}

TEST_F(RunControlTest, SellerAddressIsNeverCut) {
  QtWindowView& w = *m_window;
  w.chkSeller->setChecked(true);
  const struct {
    const char* pasted;
    const char* message;  // nullptr: the save dialog comes next
    const char* after;
  } cases[] = {
      {"https://jp.mercari.com/user/profile/1234567890", nullptr, "1234567890"},
      {"https://jp.mercari.com/user/profile/12345678901", messages::kSellerMalformed,
       "https://jp.mercari.com/user/profile/12345678901"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    w.txtSeller->clear();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    // paste() takes the text whole because the box's limit is above the seller length limit.
    w.txtSeller->paste();
    EXPECT_EQ(w.txtSeller->text(), QString::fromUtf8(c.pasted));  // held whole
    m_prompter.Forget();
    w.btnAction->click();  // the save dialog, if reached, is cancelled
    ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
    if (c.message) {
      EXPECT_EQ(m_prompter.AskedSoFar()[0].message.text, std::string(c.message));
    } else {
      EXPECT_EQ(m_prompter.AskedSoFar()[0].kind, ScriptedPrompter::Kind::SaveFile);
    }
    EXPECT_EQ(w.txtSeller->text(), QString::fromUtf8(c.after));
  }
}

// What the clear button resets, as one comparable text.
QString Conditions(QtWindowView& w) {
  // One "name=value" line per control: boxes add " (off)" when disabled, lists give their index
  // and checks on/off. The rules' count, the tree's node count and the status text follow. Joining
  // with newlines makes a mismatch show line by line.
  QStringList s;
  for (QLineEdit* box :
       std::initializer_list<QLineEdit*>{w.txtWord, w.txtBrand, w.txtPriceMin, w.txtPriceMax,
                                         w.txtCount, w.txtSeller, w.txtDirPath}) {
    s << box->objectName() + "=" + box->text() + (box->isEnabled() ? "" : " (off)");
  }
  for (QComboBox* list : {w.cmbShipping, w.cmbStatus, w.cmbOrder, w.cmbCtgr}) {
    s << list->objectName() + "=" + QString::number(list->currentIndex());
  }
  for (QCheckBox* box :
       {w.chkConditionAll, w.chkCondition1, w.chkCondition2, w.chkCondition3, w.chkCondition4,
        w.chkCondition5, w.chkCondition6, w.chkItem, w.chkSeller, w.chkImgSave}) {
    s << box->objectName() + (box->isChecked() ? "=on" : "=off");
  }
  s << "lblSeller" + QString(w.lblSeller->isEnabled() ? "=on" : "=off");
  s << "btnDirPath" + QString(w.btnDirPath->isEnabled() ? "=on" : "=off");
  s << "count=" + QString::number(w.Rules().PerCategoryCount());
  s << "nodes=" + QString::number(w.Rules().Categories().NodeCount());
  s << "status=" + w.lblStatus->text();
  return s.join('\n');
}

TEST_F(RunControlTest, ClearAnsweredNoChangesNothingAndYesResetsEveryCondition) {
  QtWindowView& w = *m_window;
  w.txtWord->setText("バッグ");
  w.txtBrand->setText("シャネル");
  w.txtPriceMin->setText("300");
  w.txtPriceMax->setText("5000");
  w.txtCount->setText("12");
  // Confirms 12 into the rules as leaving the box does. Without it the rules would keep 99999, and
  // the reset of "count" would go unchecked.
  w.Rules().txtCountExit();
  w.chkSeller->setChecked(true);
  w.txtSeller->setText("123456789");
  w.chkImgSave->setChecked(true);
  w.txtDirPath->setText("/srv/photos/");
  w.cmbShipping->setCurrentIndex(1);
  w.cmbStatus->setCurrentIndex(2);
  w.cmbOrder->setCurrentIndex(4);
  w.chkConditionAll->setChecked(true);
  // Picking a top fills the tree, so "nodes" is above 0 before the reset.
  PickTopCategory(1);
  w.chkItem->setChecked(true);
  w.lblStatus->setText("something");
  const QString before = Conditions(w);

  m_prompter.AnswerMessage(PromptAnswer::No);
  w.btnClear->click();
  EXPECT_EQ(Conditions(w), before);
  // The prompter's record is not cleared, so the Yes click below asks again.
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);  // the question, answered No

  m_prompter.AnswerMessage(PromptAnswer::Yes);
  w.btnClear->click();
  const QString home = QString::fromStdString(w.DefaultPhotoFolder());
  // After Yes, the status is empty rather than the two ideographic spaces it starts with. The
  // folder box returns to the default, disabled.
  EXPECT_EQ(Conditions(w), QStringList({"txtWord=",
                                        "txtBrand=",
                                        "txtPriceMin=",
                                        "txtPriceMax=",
                                        "txtCount=99999",
                                        "txtSeller= (off)",
                                        "txtDirPath=" + home + " (off)",
                                        "cmbShipping=0",
                                        "cmbStatus=0",
                                        "cmbOrder=0",
                                        "cmbCtgr=0",
                                        "chkConditionAll=off",
                                        "chkCondition1=off",
                                        "chkCondition2=off",
                                        "chkCondition3=off",
                                        "chkCondition4=off",
                                        "chkCondition5=off",
                                        "chkCondition6=off",
                                        "chkItem=off",
                                        "chkSeller=off",
                                        "chkImgSave=off",
                                        "lblSeller=off",
                                        "btnDirPath=off",
                                        "count=99999",
                                        "nodes=0",
                                        "status="})
                               .join('\n'));
  EXPECT_TRUE(home.endsWith('/'));
}

}  // namespace
}  // namespace brisvane::test
