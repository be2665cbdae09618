/*
 * Supports tests that drive the main window inside the test process. RunLoop runs the Qt event
 * loop under a single-shot guard that ends it with 99. A file-wide pointer holds the prompter that
 * the application's exception box goes through. WindowTest gives each test a temporary data folder
 * with a db folder and a service file aimed at a loopback address. It builds the view, then the
 * rules on it, then the attachment between them, and lets go of them in reverse. OpenWindow writes
 * the test database first, so tests that need it missing or broken call MakeWindow directly.
 */
#include "WindowFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/ProfileFile.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane::test {

// If the single-shot guard fires first, it records the timeout and exits with 99, which becomes
// the return value. Being local, the guard stops when the function returns.
int RunLoop(int timeoutMs) {
  bool timedOut = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(99);
  });
  guard.start(timeoutMs);
  const int code = QCoreApplication::exec();
  EXPECT_FALSE(timedOut) << "the event loop did not end";
  return code;
}

namespace {
ScriptedPrompter* g_appPrompter = nullptr;
}

void SetApplicationPrompter(ScriptedPrompter* prompter) { g_appPrompter = prompter; }
// Dereferences the pointer, so SetApplicationPrompter must have been called first.
ScriptedPrompter& ApplicationPrompter() { return *g_appPrompter; }

void WindowTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  // Makes every missing folder down to db inside the temporary folder.
  std::filesystem::create_directories(Paths().DbFolder());
  // A run started by mistake goes nowhere: nothing reaches the marketplace.
  ServiceConfig nowhere;
  // Any request the window sends goes to a loopback address.
  nowhere.apiBase = "http://127.0.0.1:9";
  nowhere.categoryPageBase = nowhere.apiBase;
  nowhere.allowPlainHttp = true;
  WriteServiceFile(Paths().ServiceFile(), nowhere);
}

void WindowTest::TearDown() {
  CloseWindow();
  // Lets events queued while the window is torn down run before the next test starts.
  QCoreApplication::processEvents();
}

void WindowTest::OpenWindow(bool withDatabase) {
  if (withDatabase) WriteTestDatabase(Paths().DatabaseFile());
  MakeWindow();
  m_window->show();
  m_window->activateWindow();
  // The test fails here if the window never becomes active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  QCoreApplication::processEvents();  // the queued after-show step
}

void WindowTest::MakeWindow(MaintenanceCommands commands) {
  // Any earlier window is let go first, so a test can make a new one, as the reload tests do.
  CloseWindow();
  m_window = std::make_unique<QtWindowView>(m_prompter);
  m_rules = std::make_unique<WindowRules>(*m_window, Paths(), m_prompter, std::move(commands));
  m_attachment.emplace(*m_window, *m_rules);
}

void WindowTest::CloseWindow() {
  // Reverse of the building order: the attachment, then the rules, then the view.
  m_attachment.reset();
  m_rules.reset();
  m_window.reset();
}

void WindowTest::PickTopCategory(int position) {
  QComboBox* list = m_window->cmbCtgr;
  list->setCurrentIndex(position);
  // setCurrentIndex alone does not emit activated. Emitting it by hand gives the signal a user's
  // pick sends.
  emit list->activated(position);  // what a pick in the drop-down sends
}

}  // namespace brisvane::test
