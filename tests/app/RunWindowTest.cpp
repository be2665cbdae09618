// Whole runs driven through the window against the simulator: conditions
// typed into the controls, the start button, the dialogs pre-answered, the
// CSV file compared byte for byte; cancel, close and the end of a run.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "WindowFixture.h"
#include "app/CategoryTreeControl.h"
#include "app/HintIcon.h"
#include "app/NumberEdit.h"
#include "e2e/RunFixture.h"
#include "run/StartChecks.h"
#include "support/ExpectedCsv.h"
#include "support/ProducedText.h"
#include "support/SmallDisk.h"
#include "support/ChangedAnswer.h"
#include "support/FixedAnswer.h"

namespace brisvane::test {
namespace {

using namespace std::chrono_literals;

// Holds the worker in its n-th pause until Release(), so a test can look at
// the window, cancel or close while the run stands still.
class PauseGate {
 public:
  void HoldAt(int pauseNumber) {
    std::lock_guard lock(m_mutex);
    m_count = 0;
    m_holdAt = pauseNumber;
    m_released = false;
  }
  // Worker thread.
  void Passed() {
    std::unique_lock lock(m_mutex);
    if (++m_count != m_holdAt || m_released) return;
    m_held = true;
    m_wake.wait(lock, [this] { return m_released; });
    m_held = false;
  }
  bool Held() const {
    std::lock_guard lock(m_mutex);
    return m_held;
  }
  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_released = true;
    }
    m_wake.notify_all();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  int m_count = 0;
  int m_holdAt = 0;
  bool m_released = true;
  bool m_held = false;
};

struct DesktopLog {
  int beeps = 0;
  int alerts = 0;
  std::vector<QUrl> opened;
  std::function<void()> onBeep;
};

// The pauses of a run over all categories with count 4: the search, then
// each item's request and split.
const std::vector<long long> kFourItemPauses = {500, 800, 100, 800, 100, 800, 100, 800, 100};

const char* const kCompletedQuestion =
    "商品情報の取得が完了しました。\n保存したファイルを開きますか？";
// The completion question with the line of what the run produced.
std::string Completed(int rows, const char* file, int photos = 0, int skipped = 0) {
  return std::string(kCompletedQuestion) + "\n" +
         ProducedText({.rows = rows, .photos = photos, .skipped = skipped}, file);
}
const char* const kCancelQuestion = "取得処理を中断します。\nよろしいですか？";
const char* const kSaveTitle = "取得情報の保存先を指定してください";
const char* const kRunningStatus = "ページ情報を取得中です。しばらくお待ちください。";

int CsvLines(const std::string& csv) {
  int n = 0;
  for (auto at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++n;
  return n;
}

class RunWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    m_gate.Release();  // a failed test must not leave a worker held
    WindowTest::TearDown();
    m_sim.reset();
  }

  // A simulator (on the frozen catalog unless told otherwise), the window's
  // service file pointing at it, and the window with a recording pacer and
  // desktop.
  void OpenRunWindow(sim::MarketSimOptions options = E2eSimOptions(),
                     Transport transport = Transport::Http) {
    m_sim = std::make_unique<SimServer>(transport, std::move(options));
    WriteServiceFile(Paths().ServiceFile(), m_sim->Config());
    OpenWindow();
    m_pacer.onPause = [this](long long) { m_gate.Passed(); };
    m_window->Rules().SetPacer(m_pacer);
    DesktopActions desktop;
    desktop.beep = [this] {
      ++m_desktop.beeps;
      if (m_desktop.onBeep) m_desktop.onBeep();
    };
    desktop.alert = [this](QWidget* window) { m_desktop.alerts += window == m_window.get(); };
    desktop.openUrl = [this](const QUrl& url) {
      m_desktop.opened.push_back(url);
      return true;
    };
    m_window->SetDesktopActions(desktop);
  }

  void TypeCount(const QString& text) {
    NumberEdit* box = m_window->txtCount;
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    m_window->txtWord->setFocus(Qt::TabFocusReason);  // leaving the box confirms it
    ASSERT_EQ(m_window->Rules().PerCategoryCount(), text.toInt());
  }

  QString OutFile(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  std::string Csv(const char* name) const { return ReadBytes(OutFile(name).toStdString()); }

  // The start button, with the save dialog answered by `file`; a file left by
  // an earlier case is replaced, as the user confirms.
  void Start(const QString& file) {
    m_prompter.AnswerSaveFile(file.toStdString());
    if (std::filesystem::exists(WithCsvExtension(file.toStdString()))) {
      m_prompter.AnswerMessage(PromptAnswer::Yes);
    }
    m_window->btnAction->click();
  }
  // Whether the window asked before replacing the file `name`.
  bool AskedToReplace(const QString& name) const {
    const auto& asked = m_prompter.AskedSoFar();
    return std::any_of(asked.begin(), asked.end(), [&](const ScriptedPrompter::Asked& a) {
      return a.kind == ScriptedPrompter::Kind::Message && a.message.caption == kSaveTitle &&
             a.message.text.starts_with((name + " ").toStdString());
    });
  }
  void WaitUntilHeld() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_gate.Held(); }, 30000));
  }
  void WaitUntilRunEnds() {
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_window->btnAction->isEnabled() && !m_window->Rules().WorkerRunning(); },
        30000));
  }
  // Waits, without serving the window's events, until the worker is blocked
  // in a call to the window.
  void WaitUntilWorkerWaitsForWindow() {
    for (int i = 0; i < 10000 && !m_window->Rules().WorkerWaitingForWindow(); ++i) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(m_window->Rules().WorkerWaitingForWindow());
  }
  // The message boxes asked so far (dialogs and their replace question left out).
  std::vector<MessageRequest> Messages() const {
    std::vector<MessageRequest> shown;
    for (const auto& asked : m_prompter.AskedSoFar()) {
      if (asked.kind == ScriptedPrompter::Kind::Message && asked.message.caption != kSaveTitle) {
        shown.push_back(asked.message);
      }
    }
    return shown;
  }

  void ExpectLocked() {
    QtWindowView& w = *m_window;
    for (const char* name :
         {"btnAction",     "btnClear",      "btnDirPath",    "lblWord",       "lblBrand",
          "lblPrice",      "lblPriceBar",   "lblShipping",   "lblItemStatus", "lblOrder",
          "lblCtgr",       "lblSeller",     "lblCount",      "txtWord",       "txtBrand",
          "txtPriceMin",   "txtPriceMax",   "txtCount",      "txtSeller",     "txtDirPath",
          "cmbShipping",   "cmbStatus",     "cmbOrder",      "cmbCtgr",       "chkConditionAll",
          "chkCondition1", "chkCondition2", "chkCondition3", "chkCondition4", "chkCondition5",
          "chkCondition6", "chkSeller",     "chkImgSave",    "chkItem",       "Updown",
          "TreeView",      "spbCollapse",   "spbExpand"}) {
      auto* control = w.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_FALSE(control->isEnabled()) << name;
    }
    EXPECT_TRUE(w.btnCancel->isEnabled());
    EXPECT_FALSE(w.img01->HintEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  }

  // Unlocked, with the seller and folder controls following their boxes.
  void ExpectUnlocked(const std::string& status = "") {
    QtWindowView& w = *m_window;
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.btnAction,       w.btnClear,      w.lblWord,       w.lblBrand,    w.lblPrice,
             w.lblPriceBar,     w.lblShipping,   w.lblItemStatus, w.lblOrder,    w.lblCtgr,
             w.lblCount,        w.txtWord,       w.txtBrand,      w.txtPriceMin, w.txtPriceMax,
             w.txtCount,        w.cmbShipping,   w.cmbStatus,     w.cmbOrder,    w.cmbCtgr,
             w.chkConditionAll, w.chkCondition1, w.chkCondition6, w.chkSeller,   w.chkItem,
             w.chkImgSave,      w.Updown,        w.TreeView,      w.spbCollapse, w.spbExpand}) {
      EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_FALSE(w.btnCancel->isEnabled());
    EXPECT_EQ(w.txtSeller->isEnabled(), w.chkSeller->isChecked());
    EXPECT_EQ(w.lblSeller->isEnabled(), w.chkSeller->isChecked());
    EXPECT_EQ(w.txtDirPath->isEnabled(), w.chkImgSave->isChecked());
    EXPECT_EQ(w.btnDirPath->isEnabled(), w.chkImgSave->isChecked());
    EXPECT_TRUE(w.img01->HintEnabled());
    // How the run ended, said by its first word (or the whole line, when given).
    const std::string shown = w.lblStatus->text().toStdString();
    if (status.empty()) {
      EXPECT_TRUE(shown.starts_with("完了") || shown.starts_with("中断") ||
                  shown.starts_with("中止"))
          << shown;
    } else {
      EXPECT_EQ(shown, status);
    }
    EXPECT_EQ(w.prgBar->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  std::unique_ptr<SimServer> m_sim;
  RecordingPacer m_pacer;
  PauseGate m_gate;
  DesktopLog m_desktop;
};

TEST_F(RunWindowTest, WholeRunThroughTheWindowWritesTheExpectedFile) {
  OpenRunWindow();
  TypeCount("4");
  m_gate.HoldAt(1);  // after the search request
  Start(OutFile("run"));
  WaitUntilHeld();
  ExpectLocked();
  EXPECT_EQ(m_window->lblStatus->text(), kRunningStatus);
  // The one search's share fills as its items come; none has come yet.
  EXPECT_GT(m_window->prgBar->maximum(), 1);
  EXPECT_EQ(m_window->prgBar->value(), 0);

  m_prompter.AnswerMessage(PromptAnswer::Yes);  // open the file
  m_gate.Release();
  WaitUntilRunEnds();

  // No Encoding key: the platform's encoding.
  EXPECT_EQ(Csv("run.csv"), ExpectedFourItems());
  EXPECT_EQ(m_pacer.Pauses(), kFourItemPauses);
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, Completed(4, "run.csv"));
  EXPECT_EQ(shown[0].caption, "処理確認");
  EXPECT_EQ(shown[0].icon, PromptIcon::Question);
  EXPECT_EQ(shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(shown[0].defaultAnswer, PromptAnswer::No);
  EXPECT_TRUE(shown[0].topMost);
  EXPECT_EQ(m_desktop.beeps, 1);
  EXPECT_EQ(m_desktop.alerts, 1);
  EXPECT_EQ(m_desktop.opened, std::vector<QUrl>{QUrl::fromLocalFile(OutFile("run.csv"))});
  EXPECT_EQ(m_window->Rules().EndState(), RunEndState::RunOk);
  ExpectUnlocked();
  EXPECT_EQ(test::ScratchFilesIn(Paths().DbFolder()), 0);
}

TEST_F(RunWindowTest, TopCategoryRunShowsItsProgressAndStatus) {
  OpenRunWindow();
  PickTopCategory(2);  // 家電, code 7
  m_gate.HoldAt(2);    // in the first item
  Start(OutFile("top.csv"));
  WaitUntilHeld();
  EXPECT_EQ(m_window->lblStatus->text(), "家電 : 1/3件 取得中");
  EXPECT_EQ(m_window->prgBar->value(),
            m_window->prgBar->maximum() / 3);  // the first of three items
  m_gate.Release();
  WaitUntilRunEnds();

  EXPECT_EQ(m_prompter.AskedSoFar()[0].saveFile.proposedName, "メルカリ商品一覧_家電.csv");
  EXPECT_EQ(CsvLines(Csv("top.csv")), 1 + 3);
  const auto search = m_sim->Sim().RequestsTo("/v2/entities:search");
  ASSERT_EQ(search.size(), 1u);
  EXPECT_NE(search[0].body.find(R"("categoryId":[7])"), std::string::npos);
}

TEST_F(RunWindowTest, SellerRunSavesPhotosAndLeavesItsControlsEnabled) {
  auto options = E2eSimOptions();
  options.generatedItems = 2;
  OpenRunWindow(options, Transport::Https);  // only https photo addresses are taken
  const std::string photos = (m_dir.path() + "/photos").toStdString();
  std::filesystem::create_directory(photos);
  QtWindowView& w = *m_window;
  w.chkSeller->click();
  QTest::keyClicks(w.txtSeller, "https://jp.mercari.com/user/profile/800000001");
  w.chkImgSave->click();
  w.txtDirPath->setText(QString::fromStdString(photos));  // no "/" at the end
  // One photo is gone: the end box counts it as the command line does, and names the log.
  sim::Fault gone;
  gone.status = 404;
  m_sim->Sim().SetFault("/item/detail/orig/photos/m80000000002_2.jpg", gone);
  Start(OutFile("seller.csv"));
  WaitUntilRunEnds();

  EXPECT_EQ(w.txtSeller->text(), "800000001");
  EXPECT_EQ(w.txtDirPath->text().toStdString(), photos + "/");
  EXPECT_EQ(CsvLines(Csv("seller.csv")), 1 + 2);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(photos)) {
    pictures += entry.path().extension() == ".jpg";
  }
  EXPECT_EQ(pictures, 2 * 2 - 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text,
            std::string(kCompletedQuestion) + "\n" +
                ProducedText({.rows = 2, .photos = 3, .failedPhotos = 1}, "seller.csv") +
                "\n取得・保存できなかったものの記録: seller.log");
  ExpectUnlocked("完了（2件を保存しました）");
  EXPECT_TRUE(w.txtSeller->isEnabled());
  EXPECT_TRUE(w.btnDirPath->isEnabled());
}

TEST_F(RunWindowTest, CompletionQuestionCountsTheSkippedItems) {
  OpenRunWindow();
  TypeCount("2");
  sim::Fault fault;
  fault.status = 500;
  m_sim->Sim().SetFault("/items/get?id=m15566778890", fault);
  Start(OutFile("partial.csv"));
  WaitUntilRunEnds();
  EXPECT_EQ(CsvLines(Csv("partial.csv")), 1 + 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(
      Messages()[0].text,
      Completed(1, "partial.csv", 0, 1) +
          "\n取得・保存できなかったものの記録: partial.log\n取得できなかった商品が1件あります。");
  EXPECT_EQ(Messages()[0].caption, "処理確認");
  // The log's one event line: the item, how its request ended, its retries.
  const std::string log = Csv("partial.log");
  EXPECT_EQ(log.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(
      log.find("\t取得できなかった商品\tm15566778890\tサーバーエラー\tHTTP 500\t再試行 3回\n"),
      std::string::npos)
      << log;
  EXPECT_EQ(m_window->Rules().EndState(), RunEndState::RunOk);
  ExpectUnlocked();
}

// An answer whose layout changed: the row is written, and the completion
// question says so.
TEST_F(RunWindowTest, CompletionQuestionNamesAChangedLayout) {
  OpenRunWindow();
  TypeCount("1");
  const std::string answer =
      test::WithChangedCondition(ReadBytes(E2eDir() / "catalog" / "items" / "m15566778890.json"));
  m_sim->Sim().AddRoute("GET", "/items/get", test::FixedAnswer(answer), sim::RouteKind::Api);
  Start(OutFile("shifted.csv"));
  WaitUntilRunEnds();
  EXPECT_EQ(CsvLines(Csv("shifted.csv")), 1 + 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, Completed(1, "shifted.csv") +
                                    "\n1件の商品で応答の形式が想定と異なります（列: 商品の状態）。"
                                    "サイトの形式が変わった可能性があります。");
}

TEST_F(RunWindowTest, CompletionQuestionNoOpensNothingAndAMissingFileIsReported) {
  OpenRunWindow();
  TypeCount("1");
  Start(OutFile("first.csv"));  // the question is left at its default, No
  WaitUntilRunEnds();
  EXPECT_TRUE(m_desktop.opened.empty());
  ASSERT_EQ(Messages().size(), 1u);

  m_prompter.Forget();
  m_desktop.onBeep = [this] { std::filesystem::remove(OutFile("second.csv").toStdString()); };
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  Start(OutFile("second.csv"));
  WaitUntilRunEnds();
  EXPECT_TRUE(m_desktop.opened.empty());
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "該当するファイルが見つかりませんでした。");
  EXPECT_EQ(shown[1].caption, "Error");
  ExpectUnlocked();
}

TEST_F(RunWindowTest, CancelAnsweredNoGoesOnAndYesEndsWithoutAMessageKeepingTheRows) {
  const struct {
    const char* label;
    PromptAnswer answer;
    int holdAt;  // 2: in the first item, 4: in the second
    RunEndState whileRunning;
    int rows;
    std::size_t messages;  // the cancel question, and the completion question after No
  } cases[] = {
      {"No", PromptAnswer::No, 2, RunEndState::RunOk, 4, 2},
      {"Yes", PromptAnswer::Yes, 4, RunEndState::RunCancelled, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CloseWindow();
    m_prompter.Forget();
    m_desktop = {};
    OpenRunWindow();
    TypeCount("4");
    m_gate.HoldAt(c.holdAt);
    std::filesystem::remove(OutFile("cancel.csv").toStdString());  // not a file to continue
    Start(OutFile("cancel.csv"));
    WaitUntilHeld();
    m_prompter.AnswerMessage(c.answer);
    m_window->btnCancel->click();
    EXPECT_EQ(m_window->Rules().EndState(), c.whileRunning);
    EXPECT_TRUE(m_window->btnCancel->isEnabled());  // locked until the worker ends
    m_gate.Release();
    WaitUntilRunEnds();

    const auto shown = Messages();
    ASSERT_EQ(shown.size(), c.messages);
    EXPECT_EQ(shown[0].text, kCancelQuestion);
    if (c.messages == 2) {
      EXPECT_EQ(shown[1].text, Completed(4, "cancel.csv"));
    }
    EXPECT_EQ(m_desktop.beeps, c.answer == PromptAnswer::No ? 1 : 0);
    EXPECT_EQ(CsvLines(Csv("cancel.csv")), 1 + c.rows);
    // The status line says how the run ended and what was saved.
    ExpectUnlocked((c.answer == PromptAnswer::Yes ? "中断（" : "完了（") + std::to_string(c.rows) +
                   "件を保存しました）");
  }
}

TEST_F(RunWindowTest, CloseDuringARun) {
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
    CloseWindow();
    m_prompter.Forget();
    m_desktop = {};
    std::filesystem::remove(Paths().SettingsFile());
    OpenRunWindow();
    m_gate.HoldAt(2);
    std::filesystem::remove(OutFile("close.csv").toStdString());  // not a file to continue
    Start(OutFile("close.csv"));
    WaitUntilHeld();
    m_prompter.AnswerMessage(answer);
    EXPECT_FALSE(m_window->close());  // refused either way
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "取得処理の実行中ですが終了しますか？");
    EXPECT_FALSE(std::filesystem::exists(Paths().SettingsFile()));

    if (answer == PromptAnswer::No) {
      EXPECT_EQ(m_window->Rules().EndState(), RunEndState::RunOk);
      m_gate.Release();
      WaitUntilRunEnds();
      ASSERT_EQ(Messages().size(), 2u);
      EXPECT_EQ(Messages()[1].text, Completed(6, "close.csv"));
      EXPECT_FALSE(std::filesystem::exists(Paths().SettingsFile()));
      ExpectUnlocked();
    } else {
      EXPECT_EQ(m_window->Rules().EndState(), RunEndState::CloseStopping);
      m_gate.Release();
      EXPECT_EQ(RunLoop(30000), 0);      // the program ends at the worker's end call
      EXPECT_EQ(Messages().size(), 1u);  // no completion message
      EXPECT_TRUE(std::filesystem::exists(Paths().SettingsFile()));
      EXPECT_FALSE(m_window->btnCancel->isEnabled());
      EXPECT_EQ(m_desktop.beeps, 0);
      EXPECT_EQ(CsvLines(Csv("close.csv")), 1);  // header only: stopped in the first item
    }
  }
}

TEST_F(RunWindowTest, RunsThatEndWithAMessage) {
  const std::string existing = OutFile("list.csv").toStdString();
  // Every search is answered with this status.
  const auto searchAnswers = [this](int status) {
    return [this, status] {
      sim::Fault fault;
      fault.status = status;
      m_sim->Sim().SetFault("/v2/entities:search", fault);
    };
  };
  const struct {
    const char* label;
    std::function<void()> setup;
    QString answer;  // the save dialog
    const char* text;
    const char* caption;
    const char* cause = nullptr;  // the status the line naming the search's address gives
    bool rowsKept = false;        // the run's outcome line and that its rows are kept
  } cases[] = {
      {"nothing found; \"list\" replaces list.csv",
       [this, &existing] {
         std::ofstream(existing, std::ios::binary) << "old contents\r\n";
         m_window->txtWord->setText("存在しない商品");
       },
       OutFile("list"), messages::kNothingFound, "検索終了"},
      {"every search fails", searchAnswers(503), OutFile("unreachable.csv"),
       messages::kSiteUnreachable, "Error", "HTTP 503", true},
      {"the search is refused", searchAnswers(403), OutFile("refused.csv"),
       messages::kAccessRefused, "Error", "HTTP 403"},
      {"the search is answered 401", searchAnswers(401), OutFile("refused.csv"),
       messages::kAccessRefused, "Error", "HTTP 401"},
      {"the search is answered 400", searchAnswers(400), OutFile("failed.csv"),
       messages::kSearchFailed, "Error", "HTTP 400", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CloseWindow();
    m_prompter.Forget();
    OpenRunWindow();
    c.setup();
    Start(c.answer);
    WaitUntilRunEnds();
    if (c.answer == OutFile("list")) {
      EXPECT_TRUE(AskedToReplace("list.csv"));
    }
    const auto shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    std::string text = c.text;
    if (c.cause) {
      text += "\r\n" + m_sim->BaseUrl() + "/v2/entities:search が要求に応じませんでした（" +
              std::string(c.cause) + "）";
    }
    const std::string file = std::filesystem::path(c.answer.toStdString()).stem().string() + ".csv";
    if (c.text == messages::kNothingFound) text += "\n" + ProducedText({}, file);
    if (c.rowsKept) {
      // The failed search is in the run's log.
      text += "\n" + ProducedText({}, file) + "\n取得・保存できなかったものの記録: " +
              std::filesystem::path(file).replace_extension(".log").string() + "\n" +
              messages::kRowsKept;
    }
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].caption, std::string(c.caption));
    EXPECT_EQ(shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(m_desktop.beeps, 0);
    ExpectUnlocked();
  }
  const std::string replaced = ReadBytes(existing);
  EXPECT_EQ(CsvLines(replaced), 1);
  EXPECT_EQ(replaced.find("old contents"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(OutFile("list").toStdString()));
}

// A service file the run must not go with is named in the error box before
// the save dialog, and nothing is requested.
TEST_F(RunWindowTest, ServiceFileErrorStopsTheStart) {
  OpenRunWindow();
  std::ofstream(Paths().ServiceFile(), std::ios::trunc)
      << "[Service]\nApiBase=" << m_sim->BaseUrl() << "\nAllowPlainHttp=yes\n";
  m_prompter.AnswerMessage(PromptAnswer::Ok);
  m_window->btnAction->click();
  const auto& asked = m_prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), 1u) << "no save dialog";
  EXPECT_EQ(asked[0].message.caption, "Error");
  EXPECT_EQ(asked[0].message.text,
            "設定ファイルの内容が正しくありません。\n" + Paths().ServiceFile().string() +
                "\n[Service] AllowPlainHttp=yes（0 または 1 を指定してください）");
  EXPECT_TRUE(m_sim->Sim().Requests().empty());
  EXPECT_TRUE(m_window->btnAction->isEnabled());
}

TEST_F(RunWindowTest, Utf8Setting) {
  OpenRunWindow();
  TypeCount("1");
  std::ofstream(Paths().SettingsFile(), std::ios::app) << "[Config]\r\nEncoding=utf-8\r\n";
  m_prompter.AnswerMessage(PromptAnswer::No);
  Start(OutFile("utf8.csv"));
  WaitUntilRunEnds();
  const std::string csv = Csv("utf8.csv");
  const std::string start = "\xEF\xBB\xBF\"商品ID\"";
  EXPECT_EQ(csv.substr(0, start.size()), start);
  EXPECT_NE(csv.find("iPhone 13 – 128GB"), std::string::npos) << "the en dash is kept";
}

// Xlsx=1 and Report=1: the workbook and the page beside the CSV file, and
// 「はい」 opens the workbook.
TEST_F(RunWindowTest, WorkbookAndReportSettings) {
  OpenRunWindow();
  TypeCount("4");
  std::ofstream(Paths().SettingsFile(), std::ios::app) << "[Config]\r\nXlsx=1\r\nReport=1\r\n";
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  Start(OutFile("book.csv"));
  WaitUntilRunEnds();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, Completed(4, "book.xlsx"));  // names the file it opens
  const std::string xlsx = OutFile("book.xlsx").toStdString();
  EXPECT_TRUE(std::filesystem::is_regular_file(xlsx));
  EXPECT_EQ(m_desktop.opened, std::vector<QUrl>{QUrl::fromLocalFile(OutFile("book.xlsx"))});
  const std::string page = ReadBytes(OutFile("book.html").toStdString());
  EXPECT_NE(page.find("id=\"count-new\">4<"), std::string::npos);
  EXPECT_EQ(page.find("新しい商品はありませんでした"), std::string::npos);
}

// The report, the log and the workbook land on no file of another program:
// a page that is not ours is refused before any request, the CSV file untouched.
TEST_F(RunWindowTest, OutputsNeverReplaceAForeignFile) {
  OpenRunWindow();
  TypeCount("1");
  std::ofstream(Paths().SettingsFile(), std::ios::app) << "[Config]\r\nReport=1\r\n";
  std::ofstream(OutFile("kept.html").toStdString(), std::ios::binary) << "<p>mine</p>";
  std::ofstream(OutFile("kept.csv").toStdString(), std::ios::binary) << "not ours";
  Start(OutFile("kept.csv"));  // the question about replacing it answered Yes
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(AskedToReplace("kept.csv"));
  EXPECT_EQ(shown[0].text, OutFile("kept.html").toStdString() +
                               " はこのプログラムが書いた取得結果のページではないため、上書きしませ"
                               "ん。別のファイル名を指定してください");
  EXPECT_EQ(m_sim->Sim().Requests().size(), 0u);
  EXPECT_EQ(ReadBytes(OutFile("kept.html").toStdString()), "<p>mine</p>");
  EXPECT_EQ(ReadBytes(OutFile("kept.csv").toStdString()), "not ours");
  EXPECT_TRUE(m_window->btnAction->isEnabled());
}

// A text longer than a workbook cell holds is cut there, and the completion
// question, the status line and the log say how many cells were cut.
TEST_F(RunWindowTest, CutCellsAreNamed) {
  OpenRunWindow();
  TypeCount("1");
  std::ofstream(Paths().SettingsFile(), std::ios::app) << "[Config]\r\nXlsx=1\r\n";
  std::string answer = ReadBytes(E2eDir() / "catalog" / "items" / "m15566778890.json");
  const auto description = answer.find(R"("description":")");
  ASSERT_NE(description, std::string::npos);
  answer.insert(description + 15, std::string(40000, 'a'));
  m_sim->Sim().AddRoute(
      "GET", "/items/get",
      [answer](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body = answer;
        return r;
      },
      sim::RouteKind::Api);
  m_prompter.AnswerMessage(PromptAnswer::No);  // open it?
  Start(OutFile("long.csv"));
  WaitUntilRunEnds();
  const std::string note = "、Excelのセルに収まらず「…」で切った値 1件";
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find(note + "）: long.xlsx"), std::string::npos)
      << Messages()[0].text;
  ExpectUnlocked("完了（1件を保存しました" + note + "）");
  EXPECT_NE(ReadBytes(OutFile("long.log").toStdString()).find(note), std::string::npos);
}

// The save dialog's workbook type: the CSV file under the same name, and at
// the end, also after a cancel, the workbook beside it, which 「はい」 opens.
TEST_F(RunWindowTest, WorkbookTypeOfTheSaveDialog) {
  OpenRunWindow();
  TypeCount("4");
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  m_prompter.AnswerSaveFile(OutFile("chosen").toStdString(), 1);
  m_window->btnAction->click();
  WaitUntilRunEnds();
  EXPECT_EQ(CsvLines(Csv("chosen.csv")), 1 + 4);
  EXPECT_TRUE(std::filesystem::is_regular_file(OutFile("chosen.xlsx").toStdString()));
  EXPECT_EQ(m_desktop.opened, std::vector<QUrl>{QUrl::fromLocalFile(OutFile("chosen.xlsx"))});

  // Cancelled in its second item: the workbook of the row so far.
  m_prompter.Forget();
  m_gate.HoldAt(4);
  m_prompter.AnswerSaveFile(OutFile("stopped.xlsx").toStdString(), 1);
  m_window->btnAction->click();
  WaitUntilHeld();
  m_prompter.AnswerMessage(PromptAnswer::Yes);  // stop the run?
  m_window->btnCancel->click();
  m_gate.Release();
  WaitUntilRunEnds();
  EXPECT_EQ(CsvLines(Csv("stopped.csv")), 1 + 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(OutFile("stopped.xlsx").toStdString()));
  EXPECT_FALSE(std::filesystem::exists(OutFile("stopped.xlsx.csv").toStdString()));
}

TEST_F(RunWindowTest, ContinueQuestion) {
  const std::string whole = ReadBytes(E2eDir() / "expected" / "all-categories-4.csv");
  const std::string twoRows = whole.substr(0, whole.find("\"m17263549081\""));
  for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
    CloseWindow();
    m_prompter.Forget();
    OpenRunWindow();
    // Continued, the file's two items do not count: two more make the four.
    TypeCount(answer == PromptAnswer::Yes ? "2" : "4");
    std::ofstream(OutFile("part.csv").toStdString(), std::ios::binary) << twoRows;
    m_prompter.AnswerSaveFile(OutFile("part.csv").toStdString());
    m_prompter.AnswerMessage(answer);  // continue the file?
    if (answer == PromptAnswer::No) m_prompter.AnswerMessage(PromptAnswer::Yes);  // replace it?
    m_prompter.AnswerMessage(PromptAnswer::No);  // open it at the end?
    m_window->btnAction->click();
    WaitUntilRunEnds();
    const auto shown = Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, std::string(messages::kContinueQuestion));
    EXPECT_EQ(shown[0].caption, "処理確認");
    // Continued without an Encoding key, the code page 932 file stays in it;
    // replaced, it gets the platform's encoding.
    EXPECT_EQ(Csv("part.csv"), answer == PromptAnswer::Yes ? whole : ExpectedFourItems());
    // Continued, the two items in the file are not asked for again.
    EXPECT_EQ(m_sim->Sim().RequestsTo("/items/get").size(), answer == PromptAnswer::Yes ? 2u : 4u);
  }
}

TEST_F(RunWindowTest, FullDisk) {
  // A 4 kB disk holds the header and a row or two, not the file of four rows.
  SmallDisk disk(m_dir.filePath("small").toStdString(), 4);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  OpenRunWindow();
  TypeCount("4");
  const QString out = QString::fromStdString((disk / "full.csv").string());
  Start(out);
  WaitUntilRunEnds();

  // The log beside it finds the disk full too: said, not passed over.
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text,
            (disk / "full.log").string() + " を書けませんでした。\nファイルに書き込めません");
  EXPECT_EQ(shown[1].text,
            std::string("ディスクの空き容量が不足している為\nファイルに書き込めませんでした。\n") +
                out.toStdString());
  EXPECT_EQ(shown[1].caption, "Error");
  const std::string csv = ReadBytes(out.toStdString());
  const std::string whole = ExpectedFourItems();
  EXPECT_GT(csv.size(), whole.find("\r\n") + 2) << "the rows before the full disk are kept";
  EXPECT_LT(csv.size(), whole.size());
  EXPECT_EQ(csv, whole.substr(0, csv.size()));
  EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
  ExpectUnlocked();
}

TEST_F(RunWindowTest, OutputNotCreatable) {
  OpenRunWindow();
  Start(OutFile("missing-folder/out.csv"));
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            std::string("保存先のフォルダが見つからない為\nファイルを作成できませんでした。\n") +
                OutFile("missing-folder/out.csv").toStdString());
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_FALSE(m_window->Rules().WorkerRunning());
  EXPECT_TRUE(m_window->btnAction->isEnabled());
  EXPECT_EQ(m_sim->Sim().Requests().size(), 0u);
  EXPECT_EQ(test::ScratchFilesIn(Paths().DbFolder()), 0);
}

TEST_F(RunWindowTest, AfterASecondCancelPressANewRunWaitsForTheOldWorkerAndEachRunIsReportedOnce) {
  OpenRunWindow();
  TypeCount("4");
  m_gate.HoldAt(2);
  Start(OutFile("first.csv"));
  WaitUntilHeld();
  m_prompter.AnswerMessage(PromptAnswer::Yes);
  m_window->btnCancel->click();  // asked, Yes
  m_window->btnCancel->click();  // the window gives up on the worker at once
  ExpectUnlocked();
  EXPECT_TRUE(m_gate.Held());  // the first worker still runs

  Start(OutFile("second.csv"));
  EXPECT_TRUE(m_window->btnCancel->isEnabled());
  EXPECT_TRUE(m_window->Rules().WorkerRunning());
  QTest::qWait(100);
  EXPECT_EQ(m_sim->Sim().RequestsTo("/v2/entities:search").size(), 1u);  // not started yet
  EXPECT_EQ(Csv("second.csv"), "") << "held for the run, nothing written yet";

  m_gate.Release();
  WaitUntilRunEnds();
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 2u);  // the cancel question and one completion question
  EXPECT_EQ(shown[0].text, kCancelQuestion);
  EXPECT_EQ(shown[1].text, Completed(4, "second.csv"));
  EXPECT_EQ(m_desktop.beeps, 1);
  EXPECT_EQ(Csv("second.csv"), ExpectedFourItems());
  EXPECT_EQ(CsvLines(Csv("first.csv")), 1);
  EXPECT_EQ(m_sim->Sim().RequestsTo("/v2/entities:search").size(), 2u);
  ExpectUnlocked();
}

TEST_F(RunWindowTest, TheWindowGoesAwayWhileTheWorkerWaitsForIt) {
  for (const bool secondCancel : {false, true}) {
    SCOPED_TRACE(secondCancel ? "closed after a second cancel press" : "destroyed during a run");
    CloseWindow();
    m_prompter.Forget();
    std::filesystem::remove(Paths().SettingsFile());
    OpenRunWindow();
    m_gate.HoldAt(3);  // the first item's last pause; the next call goes to the window
    Start(OutFile("gone.csv"));
    WaitUntilHeld();
    if (secondCancel) {
      m_prompter.AnswerMessage(PromptAnswer::Yes);
      m_window->btnCancel->click();
      m_window->btnCancel->click();
    }
    m_gate.Release();
    WaitUntilWorkerWaitsForWindow();
    if (secondCancel) {
      EXPECT_TRUE(m_window->close());  // idle: the settings are written, the window closes
      EXPECT_TRUE(std::filesystem::exists(Paths().SettingsFile()));
    }
    CloseWindow();  // neither hangs nor crashes
    EXPECT_EQ(test::ScratchFilesIn(Paths().DbFolder()), 0);
    EXPECT_GE(CsvLines(Csv("gone.csv")), 1);
  }
}

}  // namespace
}  // namespace brisvane::test
