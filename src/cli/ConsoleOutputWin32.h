#pragma once
// The Windows edition's standard output and error. The program's text is
// UTF-8; a console gets it as UTF-16 through WriteConsoleW, so Japanese reads
// correctly whatever code page the console has (the console's code pages are
// never changed). The line rewrite "\r\x1b[K" reaches a console with
// virtual-terminal processing turned on where the system offers it, and is
// done with the console's own calls where not: no escape code ever shows.
// A pipe or file gets the text in the console's output code page when the
// program has a console (932 on a Japanese system, as `type` reads it back),
// and UTF-8 otherwise, a file that starts empty with a byte-order mark; lines
// end in CR LF.
#include <windows.h>

#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace brisvane::cli {

class ConsoleOutput : public std::streambuf {
 public:
  // How the console's line rewrite is done.
  enum class Terminal { Vt, ConsoleCalls };

  // The handle stays the caller's. terminal: how a console rewrites its line
  // (nothing: virtual-terminal processing where the console takes it).
  explicit ConsoleOutput(HANDLE handle, std::optional<Terminal> terminal = std::nullopt);
  ~ConsoleOutput() override;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  bool ToConsole() const { return m_console; }
  // With a console: whether escape codes reach it (virtual-terminal mode).
  bool VirtualTerminal() const { return m_terminal == Terminal::Vt; }
  // Without a console: the code page of the bytes (CP_UTF8 or the console's).
  UINT CodePage() const { return m_codePage; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes what is pending; a character cut off at the end waits for the rest.
  bool WritePending();
  bool WriteToConsole(std::string_view text);
  bool WriteToFile(std::string_view text);

  HANDLE m_handle;
  bool m_console;
  Terminal m_terminal = Terminal::ConsoleCalls;
  DWORD m_originalMode = 0;  // given back at the end
  bool m_modeChanged = false;
  UINT m_codePage = CP_UTF8;
  bool m_byteOrderMark = false;  // still to be written before the first bytes
  // Calls come from the worker thread too.
  std::mutex m_mutex;
  std::string m_pending;
};

// While it lives, std::cout and std::cerr write through a ConsoleOutput of
// their handle; stdio's stdout and stderr are left alone.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  ConsoleOutput m_out;
  ConsoleOutput m_err;
  std::streambuf* m_previousOut;
  std::streambuf* m_previousErr;
};

}  // namespace brisvane::cli
