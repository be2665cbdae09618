// The Windows edition's standard streams: UTF-16 characters into a console
// (whatever its code page, which stays as it was), UTF-8 bytes into a pipe.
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

// As the C runtime's text mode writes it: lines end in CR LF.
TEST(ConsoleOutput, APipeGetsTheUtf8Bytes) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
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
  EXPECT_EQ(bytes, "日本語 S〜M\r\n");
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
