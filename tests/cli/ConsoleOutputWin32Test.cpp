// The Windows edition's standard streams: UTF-16 characters into a console
// (whatever its code page, which stays as it was) with its line rewritten
// without escape codes where it takes none; into a pipe or file the console's
// code page, or UTF-8 without a console.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "cli/ConsoleOutputWin32.h"

namespace brisvane::cli {
namespace {

// The text written in two parts, the second character cut between them.
void WriteCutAcrossTwoWrites(std::ostream& stream) {
  stream.write("日\xE6", 4);
  stream.flush();
  stream.write("\x9C\xAC語 S〜M\n", 12);
  stream.flush();
}

// What a pipe receives of the text.
std::string ThroughAPipe() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return "no pipe";
  {
    ConsoleOutput output(writeEnd);
    EXPECT_FALSE(output.ToConsole());
    std::ostream stream(&output);
    WriteCutAcrossTwoWrites(stream);
  }
  CloseHandle(writeEnd);
  std::string bytes;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(readEnd);
  return bytes;
}

// As the C runtime's text mode writes it, lines end in CR LF. With a console
// (a Japanese cmd): its output code page, as `type` reads the file back;
// without one, UTF-8, with a byte-order mark at the start of a file.
TEST(ConsoleOutput, RedirectedOutputFollowsTheConsolesCodePage) {
  FreeConsole();
  EXPECT_EQ(ThroughAPipe(), "日本語 S〜M\r\n");

  wchar_t folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  const std::wstring file = std::wstring(folder) + L"brisvane-console-test.txt";
  for (int written = 0; written < 2; ++written) {
    // The second time into the same file, appended: no mark in the middle.
    HANDLE handle =
        CreateFileW(file.c_str(), FILE_APPEND_DATA, 0, nullptr,
                    written == 0 ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
      ConsoleOutput output(handle);
      std::ostream stream(&output);
      stream << "一覧\n" << std::flush;
    }
    CloseHandle(handle);
  }
  std::string bytes(64, '\0');
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD got = 0;
  ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(handle);
  DeleteFileW(file.c_str());
  EXPECT_EQ(bytes.substr(0, got), "\xEF\xBB\xBF一覧\r\n一覧\r\n");

  ASSERT_TRUE(AllocConsole());
  if (!SetConsoleOutputCP(932)) GTEST_SKIP() << "this console keeps its code page";
  // 日本語 S〜M in code page 932 (〜 as 81 60).
  EXPECT_EQ(ThroughAPipe(), "\x93\xFA\x96\x7B\x8C\xEA S\x81\x60M\r\n");
  FreeConsole();
}

// "\r\x1b[K" rewrites the line; a console without virtual-terminal mode gets
// the console's calls in place of the escape codes.
TEST(ConsoleOutput, TheLineIsRewrittenWithoutEscapeCodes) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  HANDLE console =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();
  {
    ConsoleOutput output(console, ConsoleOutput::Terminal::ConsoleCalls);
    EXPECT_FALSE(output.VirtualTerminal());
    std::ostream stream(&output);
    stream << "\r[####----] 12/24 残り約4分28秒\x1b[K" << std::flush;
    // Shorter, and the sequence cut between two writes.
    stream << "\r[#####---] 13/24\x1b" << std::flush;
    stream << "[K" << std::flush;
  }
  wchar_t cells[48] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, cells, 48, COORD{0, 0}, &read));
  const std::wstring shown(cells, read);
  EXPECT_EQ(shown.substr(0, 16), L"[#####---] 13/24");
  EXPECT_EQ(shown.find_first_not_of(L' ', 16), std::wstring::npos)
      << "no escape code, no leftovers";
  CloseHandle(console);
  FreeConsole();
}

TEST(ConsoleOutput, AConsoleGetsTheCharactersInItsOwnCodePage) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  HANDLE console =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();

  // A console as a Western system has it, where the console lets a program
  // set that: its code page cannot hold the text.
  SetConsoleOutputCP(437);
  const UINT outputPage = GetConsoleOutputCP();
  const UINT inputPage = GetConsoleCP();
  {
    ConsoleOutput output(console);
    EXPECT_TRUE(output.ToConsole());
    std::ostream stream(&output);
    WriteCutAcrossTwoWrites(stream);
  }
  wchar_t cells[32] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, cells, 32, COORD{0, 0}, &read))
      << GetLastError();
  std::wstring shown(cells, read);
  // A console may give a wide character two cells.
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_EQ(shown.substr(0, 8), L"日本語 S〜M ") << read;
  EXPECT_EQ(GetConsoleOutputCP(), outputPage);
  EXPECT_EQ(GetConsoleCP(), inputPage);
  CloseHandle(console);
  FreeConsole();
}

}  // namespace
}  // namespace brisvane::cli
