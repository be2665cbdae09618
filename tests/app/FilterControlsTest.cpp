// The filter controls reach their rules (whose cases are in tests/ui's
// FilterRulesTest), and what the widgets do themselves: digits only, five
// digits in the count, select-all on double-click, pasted line breaks.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "app/NumberEdit.h"

namespace brisvane::test {
namespace {

class FilterControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenWindow();
  }

  // Types into the count box as a user does, replacing its text.
  void TypeCount(const QString& text) {
    NumberEdit* box = m_window->txtCount;
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  // Leaves the count box for another control.
  void LeaveCount() { m_window->txtWord->setFocus(Qt::TabFocusReason); }
  void Arrow(UpDownDirection d) {
    QToolButton* b =
        d == UpDownDirection::Up ? m_window->Updown->UpButton() : m_window->Updown->DownButton();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::array<bool, 6> Conditions() const {
    QtWindowView& w = *m_window;
    return {w.chkCondition1->isChecked(), w.chkCondition2->isChecked(),
            w.chkCondition3->isChecked(), w.chkCondition4->isChecked(),
            w.chkCondition5->isChecked(), w.chkCondition6->isChecked()};
  }
};

TEST_F(FilterControlsTest, LeavingTheCountBoxClampsTheTypedCount) {
  const struct {
    const char* typed;
    int count;
  } cases[] = {{"0", 1}, {"42", 42}, {"123456", 12345}};  // five digits at most
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeCount(QString::fromLatin1(c.typed));
    LeaveCount();
    EXPECT_EQ(m_window->Rules().PerCategoryCount(), c.count);
    EXPECT_EQ(m_window->txtCount->text(), QString::number(c.count));
  }
}

TEST_F(FilterControlsTest, CountBoxesTakeDigitsOnly) {
  QTest::keyClicks(m_window->txtPriceMin, "1a2-3 +5.");
  EXPECT_EQ(m_window->txtPriceMin->text(), "1235");
  QTest::keyClicks(m_window->txtPriceMax, "123456789");
  EXPECT_EQ(m_window->txtPriceMax->text(), "1234567");
  // What an input method gives: full-width digits, a thousands separator.
  m_window->txtPriceMin->clear();
  QGuiApplication::clipboard()->setText("１,０００");
  m_window->txtPriceMin->setFocus();
  QTest::keySequence(m_window->txtPriceMin, QKeySequence::Paste);
  EXPECT_EQ(m_window->txtPriceMin->text(), "1000");
}

TEST_F(FilterControlsTest, ArrowsConfirmATypedCountThenStep) {
  TypeCount("5");
  Arrow(UpDownDirection::Up);  // the typed 5 counts, not the 99999 before it
  EXPECT_EQ(m_window->Rules().PerCategoryCount(), 6);
  EXPECT_EQ(m_window->txtCount->text(), "6");

  // Without focus in the box the step starts from the confirmed count.
  m_window->txtCount->setText("9");  // never confirmed
  Arrow(UpDownDirection::Down);
  EXPECT_EQ(m_window->txtCount->text(), "5");
}

TEST_F(FilterControlsTest, AllConditionsBoxAndTheSixMirrorEachOther) {
  QtWindowView& w = *m_window;
  w.chkConditionAll->click();
  EXPECT_EQ(Conditions(), (std::array<bool, 6>{true, true, true, true, true, true}));

  w.chkCondition4->click();  // clearing one clears the all-box only
  EXPECT_FALSE(w.chkConditionAll->isChecked());
  EXPECT_EQ(Conditions(), (std::array<bool, 6>{true, true, true, false, true, true}));

  w.chkCondition4->click();  // the last missing one checks it again
  EXPECT_TRUE(w.chkConditionAll->isChecked());
}

TEST_F(FilterControlsTest, SellerAndPhotoBoxesEnableTheirControlsAndKeepTheText) {
  QtWindowView& w = *m_window;
  w.chkSeller->click();
  EXPECT_TRUE(w.txtSeller->isEnabled());
  EXPECT_TRUE(w.lblSeller->isEnabled());
  QTest::keyClicks(w.txtSeller, "123456789");
  w.chkSeller->click();
  EXPECT_FALSE(w.txtSeller->isEnabled());
  EXPECT_FALSE(w.lblSeller->isEnabled());
  EXPECT_EQ(w.txtSeller->text(), "123456789");

  w.chkImgSave->click();
  EXPECT_TRUE(w.txtDirPath->isEnabled());
  EXPECT_TRUE(w.btnDirPath->isEnabled());
}

TEST_F(FilterControlsTest, FolderButtonAsksAndShowsTheChosenFolder) {
  QtWindowView& w = *m_window;
  w.chkImgSave->click();
  m_prompter.AnswerFolder("/srv/photos");
  QTest::mouseClick(w.btnDirPath, Qt::LeftButton);
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].kind, ScriptedPrompter::Kind::BrowseFolder);
  EXPECT_EQ(w.txtDirPath->text(), "/srv/photos/");
}

TEST_F(FilterControlsTest, DoubleClickSelectsTheWholeTextOfTheFourBoxes) {
  QtWindowView& w = *m_window;
  w.chkSeller->click();
  w.chkImgSave->click();
  for (QLineEdit* box : {w.txtWord, w.txtBrand, w.txtSeller, w.txtDirPath}) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setText("alpha beta/gamma");
    box->setCursorPosition(2);
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->selectedText(), "alpha beta/gamma");
  }
}

TEST_F(FilterControlsTest, PastedLineBreakKeepsTheTextUpToIt) {
  QtWindowView& w = *m_window;
  w.chkSeller->click();
  w.chkImgSave->click();
  for (const char* lineBreak : {"\r", "\n", "\r\n"}) {
    for (QLineEdit* box : {w.txtWord, w.txtBrand, w.txtSeller, w.txtDirPath}) {
      SCOPED_TRACE(box->objectName().toStdString() + " " + testing::PrintToString(lineBreak));
      box->setText("abcd");
      box->setCursorPosition(2);
      QGuiApplication::clipboard()->setText(QString("XY%1Z%1W").arg(lineBreak));
      box->setFocus();
      QTest::keySequence(box, QKeySequence::Paste);
      EXPECT_EQ(box->text(), "abXYcd");  // the pasted text up to its first break
      EXPECT_EQ(box->cursorPosition(), 4);
      box->setText(QString("one%1two").arg(lineBreak));  // any other way in
      EXPECT_EQ(box->text(), "one");
    }
  }
}

}  // namespace
}  // namespace brisvane::test
