// Start-up: one copy per user, the missing database, the exception box, the
// hidden maintenance buttons and the program's icon.
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WindowFixture.h"
#include "support/BrokenDatabase.h"
#include "support/FileBytes.h"
#include "app/CategoryTreeControl.h"

namespace brisvane::test {
namespace {

// Whether /proc/locks lists a flock held by pid on that file.
bool HoldsFlock(qint64 pid, const std::filesystem::path& file) {
  // Matches by inode. Each /proc/locks line is read as number, kind, mode, access, holder pid and
  // a device field whose part after its last ':' is the inode. "1: FLOCK ADVISORY WRITE 4242
  // 08:02:1234 0 EOF" gives kind FLOCK, holder 4242 and inode "1234". A file that cannot be
  // stat'ed gives false.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    qint64 holder = 0;
    fields >> number >> kind >> mode >> access >> holder >> device;
    // With no ':' in the field, rfind gives npos, npos + 1 wraps to 0, and the whole field is
    // compared.
    const auto inode = device.substr(device.rfind(':') + 1);
    if (kind == "FLOCK" && holder == pid && inode == std::to_string(info.st_ino)) return true;
  }
  return false;
}

class StartupTest : public WindowTest {};

// A settings file but no database. Start-up shows one message, answered Ok, and ends the loop with
// kDatabaseUnusableExit. The settings bytes stay as written.
TEST_F(StartupTest, MissingDatabaseShowsTheMessageAndEndsWithoutTouchingSettings) {
  const std::string settings = "[Config]\nWord=keep me\nCategory=2\n";
  std::ofstream(Paths().SettingsFile(), std::ios::binary) << settings;
  m_prompter.AnswerMessage(PromptAnswer::Ok);

  MakeWindow();
  QtWindowView& window = *m_window;
  window.show();
  // RunLoop returns the code the program ends the loop with; 99 would mean the ten-second guard
  // fired first.
  EXPECT_EQ(RunLoop(10000), kDatabaseUnusableExit);

  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  const MessageRequest& shown = m_prompter.AskedSoFar()[0].message;
  // Only the start is compared, up to the database path and its newline; whatever follows is not
  // checked.
  EXPECT_TRUE(
      shown.text.starts_with("DBファイルの設定が正しくありません。\n管理者に確認してください。\n\nD"
                             "Bファイルが見つかりません。\n" +
                             Paths().DatabaseFile().string() + "\n"))
      << shown.text;
  EXPECT_EQ(shown.caption, "設定エラー");
  EXPECT_EQ(shown.icon, PromptIcon::Information);
  EXPECT_EQ(shown.buttons, PromptButtons::Ok);
  EXPECT_TRUE(shown.topMost);
  EXPECT_FALSE(window.Rules().DatabaseReady());
  EXPECT_EQ(window.cmbCtgr->count(), 0);  // the window opened with empty lists
  EXPECT_EQ(window.TreeView->topLevelItemCount(), 0);
  EXPECT_TRUE(window.isVisible());  // ended without a close (which would save)
  // The same bytes as written above, LF endings included, so nothing rewrote the file.
  EXPECT_EQ(ReadBytes(Paths().SettingsFile()), settings);
}

TEST_F(StartupTest, BrokenDatabaseNamesFileAndCauseAndEndsWithoutTouchingSettings) {
  const std::string settings = "[Config]\nWord=keep me\n";
  std::ofstream(Paths().SettingsFile(), std::ios::binary) << settings;
  // A database made unusable in place of the test one. Here the whole message is compared, ending
  // with the cause line.
  WriteBrokenDatabase(Paths().DatabaseFile(), BrokenDatabase::Truncated);

  MakeWindow();
  QtWindowView& window = *m_window;
  window.show();
  EXPECT_EQ(RunLoop(10000), kDatabaseUnusableExit);

  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  const MessageRequest& shown = m_prompter.AskedSoFar()[0].message;
  EXPECT_EQ(shown.text,
            std::string("DBファイルの設定が正しくありません。\n管理者に確認してください。\n\n"
                        "DBファイルを使用できません。\n" +
                        Paths().DatabaseFile().string() +
                        "\nファイルが壊れているか、DBファイルではありません。"));
  EXPECT_EQ(shown.caption, "設定エラー");
  EXPECT_FALSE(window.Rules().DatabaseReady());
  EXPECT_EQ(window.cmbCtgr->count(), 0);
  EXPECT_EQ(ReadBytes(Paths().SettingsFile()), settings);
}

// The waits for the program's copies end at their event; the limit only
// keeps a hung copy from outliving the test.
constexpr int kProcessWait = 60000;

// Runs the real program three times, offscreen, on one runtime folder. The first copy takes a
// flock on Brisvane_Search. A second start exits with 1 and makes the first raise its window. Once
// the first has ended, a third copy takes the lock again.
TEST_F(StartupTest, SecondCopyExitsWithOneWhileTheFirstRuns) {
  WriteTestDatabase(Paths().DatabaseFile());
  const QString runtime = m_dir.filePath("run");
  ASSERT_TRUE(QDir().mkpath(runtime));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The lock file and raise socket are looked for under this folder, so all three copies meet
  // there and not in the user's own runtime folder.
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QStringList args = {"--data-dir", m_dir.path()};

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(BRISVANE_EXE, args);
  ASSERT_TRUE(first.waitForStarted(kProcessWait));
  const auto lockFile = std::filesystem::path(runtime.toStdString()) / "Brisvane_Search";
  // A started process does not yet hold the lock; this waits until /proc/locks shows this pid
  // holding it.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return HoldsFlock(first.processId(), lockFile); }, kProcessWait));

  // The first copy listens for a second start once its window is up.
  const auto raiseSocket = std::filesystem::path(runtime.toStdString()) / "Brisvane_Search.raise";
  // Polls up to 200 times at 50 ms, about ten seconds, for the socket file.
  for (int i = 0; i < 200 && !std::filesystem::exists(raiseSocket); ++i) QTest::qWait(50);
  ASSERT_TRUE(std::filesystem::exists(raiseSocket));

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(BRISVANE_EXE, args);
  ASSERT_TRUE(second.waitForFinished(kProcessWait));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  // The second copy ends with 1 and prints nothing on standard output, while the first keeps
  // running.
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);
  // ... and the first copy raised its window.
  QByteArray said;
  // Standard error is gathered in 50 ms reads, at most 200, until the raise line shows up, since
  // one read can return only part of it.
  for (int i = 0; i < 200 && !said.contains("raised by a second start"); ++i) {
    first.waitForReadyRead(50);
    said += first.readAllStandardError();
  }
  EXPECT_TRUE(said.contains("brisvane: raised by a second start")) << said.toStdString();

  first.terminate();
  ASSERT_TRUE(first.waitForFinished(kProcessWait));

  // With the first copy gone the lock is free again.
  QProcess third;
  third.setProcessEnvironment(env);
  third.start(BRISVANE_EXE, args);
  ASSERT_TRUE(third.waitForStarted(kProcessWait));
  // The third copy's own pid must hold the flock, which shows the lock was let go when the first
  // process ended.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return HoldsFlock(third.processId(), lockFile); }, kProcessWait));
  third.terminate();
  ASSERT_TRUE(third.waitForFinished(kProcessWait));
}

// Runs the given function on a QEvent::User from inside event delivery, so anything it throws
// leaves an event handler. Other events go on to QObject::event.
class Thrower : public QObject {
 public:
  explicit Thrower(std::function<void()> raise) : m_raise(std::move(raise)) {}
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) m_raise();
    return QObject::event(event);
  }

 private:
  std::function<void()> m_raise;
};

// Uses the application's prompter, not a fixture's. Each case expects one error box captioned
// Brisvane and a loop that still runs afterwards.
TEST(ExceptionBoxTest, ExceptionEscapingAnEventHandlerIsShownAndTheLoopGoesOn) {
  const struct {
    const char* label;
    std::function<void()> raise;
    const char* text;
  } cases[] = {
      {"std::exception", [] { throw std::runtime_error("データベースが壊れています"); },
       "データベースが壊れています"},
      {"anything else", [] { throw 42; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedPrompter& prompter = ApplicationPrompter();
    // Clears what earlier cases asked, so each case counts only its own message.
    prompter.Forget();
    Thrower thrower(c.raise);
    // postEvent takes ownership of the event, hence release(). It is delivered only once the loop
    // below runs.
    QCoreApplication::postEvent(&thrower, std::make_unique<QEvent>(QEvent::User).release());
    bool loopWentOn = false;
    // If this timer fires, the loop kept running after the throw; it then ends the loop with 0.
    QTimer::singleShot(0, [&] {
      loopWentOn = true;
      QCoreApplication::exit(0);
    });
    EXPECT_EQ(RunLoop(10000), 0);
    EXPECT_TRUE(loopWentOn);
    ASSERT_EQ(prompter.AskedSoFar().size(), 1u);
    // A std::exception shows its what() text; the thrown int shows an empty text.
    EXPECT_EQ(prompter.AskedSoFar()[0].message.text, c.text);
    EXPECT_EQ(prompter.AskedSoFar()[0].message.caption, "Brisvane");
    EXPECT_EQ(prompter.AskedSoFar()[0].message.icon, PromptIcon::Error);
  }
}

// Gives the window scripted maintenance commands. The category command reports a status mid-run
// and returns a text; the brand command throws.
TEST_F(StartupTest, MaintenanceButtonsRunTheirCommandAndShowItsEnd) {
  WriteTestDatabase(Paths().DatabaseFile());
  QString statusDuringRun;
  MaintenanceCommands commands;
  commands.rebuildCategories = [&](ReferenceDatabase&, const StatusReporter& showStatus) {
    showStatus("12件");
    // Read while the command is still running, so the reported status must already be on the
    // label.
    statusDuringRun = m_window->lblStatus->text();
    return std::string("終了");
  };
  commands.rebuildBrands = [](ReferenceDatabase&, const StatusReporter&) -> std::string {
    throw std::runtime_error("brand list unreadable");
  };
  MakeWindow(commands);
  for (QPushButton* b : {m_window->btnGetCategory, m_window->btnGetBrand}) {
    b->setEnabled(true);  // nothing in the program does this
  }

  m_window->btnGetCategory->click();
  EXPECT_EQ(statusDuringRun, "12件");
  // After the run the status label is empty again, and the returned text is shown once, captioned
  // Brisvane.
  EXPECT_EQ(m_window->lblStatus->text(), "");
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.text, "終了");
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.caption, "Brisvane");

  // Clears the first button's message, so the next check counts only the brand command's.
  m_prompter.Forget();
  m_window->btnGetBrand->click();  // a failing command lands in the error box
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.text, "brand list unreadable");
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.icon, PromptIcon::Error);
}

// The dock finds the desktop entry by this name, and the icon draws (the SVG
// icon engine is there): a missing resource or plugin gives an empty picture.
TEST(ProgramIconTest, WindowsCarryTheIconOfTheDesktopEntry) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), "brisvane");
  QWidget window;
  // The centre of a 64x64 drawing must not be fully transparent, so the picture is more than an
  // empty image.
  const QImage picture = window.windowIcon().pixmap(64, 64).toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.pixelColor(32, 32).alpha(), 0);
}

}  // namespace
}  // namespace brisvane::test
