#pragma once
// The Windows edition's standard output and error. The program's text is
// UTF-8; a console gets it as UTF-16 through WriteConsoleW, so Japanese reads
// correctly whatever code page the console has (the console's code pages are
// never changed), while a pipe or file gets the UTF-8 bytes (lines ending in CR LF).
#include <windows.h>

#include <mutex>
#include <streambuf>
#include <string>

namespace brisvane::cli {

class ConsoleOutput : public std::streambuf {
 public:
  // The handle stays the caller's.
  explicit ConsoleOutput(HANDLE handle);
  ~ConsoleOutput() override;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  bool ToConsole() const { return m_console; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes what is pending; a character cut off at the end waits for the rest.
  bool WritePending();

  HANDLE m_handle;
  bool m_console;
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
