// brisvane.exe itself: a second copy leaves at once with exit code 1 and no
// window of its own, restoring the running copy's; without the database the window shows the
// system's box and the program ends normally, writing no settings.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/PathText.h"
#include "platform/SingleInstanceLock.h"
#include "platform/WideText.h"
#include "support/TempDir.h"
#include "ui/WindowRules.h"
#include "window/MessageBoxPress.h"

namespace brisvane::win32 {
namespace {

// A started program and the handles the system gave for it.
class StartedProgram {
 public:
  explicit StartedProgram(const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + Utf8ToWide(BRISVANE_WINDOW_EXE) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    m_started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &m_process) != FALSE;
  }
  ~StartedProgram() {
    if (!m_started) return;
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(m_process.hProcess, 99);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool Started() const { return m_started; }
  // The exit code, or -1 when the program is still running after `ms`.
  long ExitCode(DWORD ms) const {
    if (WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  PROCESS_INFORMATION m_process{};
  bool m_started = false;
};

TEST(ProgramStart, SecondCopyLeavesSilently) {
  const SingleInstanceLock running("Brisvane_Search");
  ASSERT_TRUE(running.Held());
  StartedProgram second(L"");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.ExitCode(30000), 1);
  EXPECT_EQ(FindWindowW(L"BrisvaneMainWindow", nullptr), nullptr);
}

// A second start brings the running copy's window back: here a minimised
// stand-in of the running copy's window, which must be restored.
TEST(ProgramStart, SecondCopyRestoresTheRunningWindow) {
  const SingleInstanceLock running("Brisvane_Search");
  ASSERT_TRUE(running.Held());
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BrisvaneMainWindow";
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  HWND standIn = CreateWindowExW(0, L"BrisvaneMainWindow", L"Brisvane", WS_OVERLAPPEDWINDOW, 0, 0,
                                 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(standIn, nullptr);
  ShowWindow(standIn, SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(standIn));

  StartedProgram second(L"");
  ASSERT_TRUE(second.Started());
  // This thread owns the stand-in: it answers the restore while it waits.
  long exitCode = -1;
  for (int i = 0; i < 600 && (exitCode < 0 || IsIconic(standIn)); ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (exitCode < 0)
      exitCode = second.ExitCode(50);
    else
      Sleep(50);
  }
  EXPECT_EQ(exitCode, 1);
  EXPECT_FALSE(IsIconic(standIn));
  DestroyWindow(standIn);
  UnregisterClassW(L"BrisvaneMainWindow", GetModuleHandleW(nullptr));
}

TEST(ProgramStart, WithoutDatabaseTheBoxThenTheEnd) {
  brisvane::test::TempDir data;
  std::filesystem::create_directories(data / "db");
  auto box = test::PressOnBox(L"設定エラー", IDOK);
  StartedProgram program(L"--data-dir \"" + data.Path().wstring() + L"\"");
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(box.get().found);
  EXPECT_EQ(program.ExitCode(30000), kDatabaseUnusableExit);  // not a normal end
  EXPECT_FALSE(std::filesystem::exists(data / "db" / "bv.ini"));
}

}  // namespace
}  // namespace brisvane::win32
