#include "cli/ConsoleOutputWin32.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "platform/TextCodec.h"
#include "platform/WideText.h"

namespace brisvane::cli {
namespace {

// Bytes at the end of text that start a UTF-8 character still missing its rest.
std::size_t CutOffTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

bool WriteAllBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteAllWide(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    // Older consoles refuse large writes; a few thousand characters is safe.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    if (!WriteConsoleW(console, text.data(), chunk, &written, nullptr) || written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

// Where the escape sequence at text[escape] ends (one past its last byte):
// ESC [ parameters and a final byte; ESC and one byte for any other. Nothing
// while it is not whole.
std::optional<std::size_t> EscapeEnd(std::string_view text, std::size_t escape) {
  if (escape + 1 >= text.size()) return std::nullopt;
  if (text[escape + 1] != '[') return escape + 2;
  for (std::size_t i = escape + 2; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
  }
  return std::nullopt;
}

// Blanks the console's line from the cursor on; the cursor stays.
bool EraseToEndOfLine(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return false;
  const DWORD count = static_cast<DWORD>(std::max(0, info.dwSize.X - info.dwCursorPosition.X));
  DWORD done = 0;
  return FillConsoleOutputCharacterW(console, L' ', count, info.dwCursorPosition, &done) &&
         FillConsoleOutputAttribute(console, info.wAttributes, count, info.dwCursorPosition, &done);
}

// UTF-16 in a code page; a character it cannot hold becomes its "?".
std::string WideToCodePage(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

ConsoleOutput::ConsoleOutput(HANDLE handle, std::optional<Terminal> terminal)
    : m_handle(handle), m_console(false) {
  DWORD mode = 0;
  m_console = handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
  if (m_console) {
    m_originalMode = mode;
    if (terminal) {
      m_terminal = *terminal;
    } else if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
      m_terminal = Terminal::Vt;
    } else if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
               GetConsoleMode(handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
      m_terminal = Terminal::Vt;
      m_modeChanged = true;
    }
    return;
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  // A console of this program (cmd, PowerShell): its output code page, as
  // `type` and `more` read the file back.
  if (GetConsoleWindow() != nullptr) {
    const UINT page = GetConsoleOutputCP();
    if (page != 0) m_codePage = page;
  }
  if (m_codePage == CP_UTF8 && GetFileType(handle) == FILE_TYPE_DISK) {
    // Notepad and Excel take a UTF-8 file without a byte-order mark for the
    // system's code page: one starts a file that is still empty.
    LARGE_INTEGER size{};
    m_byteOrderMark = GetFileSizeEx(handle, &size) && size.QuadPart == 0;
  }
}

ConsoleOutput::~ConsoleOutput() {
  std::lock_guard lock(m_mutex);
  WritePending();
  if (m_modeChanged) SetConsoleMode(m_handle, m_originalMode);
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
  std::lock_guard lock(m_mutex);
  m_pending.append(text, static_cast<std::size_t>(count));
  // Lines reach a console as they come; a large block is written at once.
  if ((m_console && m_pending.find('\n') != std::string::npos) || m_pending.size() >= 4096) {
    if (!WritePending()) return 0;
  }
  return count;
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

int ConsoleOutput::sync() {
  std::lock_guard lock(m_mutex);
  return WritePending() ? 0 : -1;
}

bool ConsoleOutput::WritePending() {
  if (m_handle == nullptr || m_handle == INVALID_HANDLE_VALUE) {
    m_pending.clear();  // no such stream: the text goes nowhere, as with a closed one
    return true;
  }
  std::size_t ready = m_pending.size() - CutOffTail(m_pending);
  // An escape sequence cut off at the end waits for its rest too.
  if (const std::size_t escape = m_pending.rfind('\x1b', ready);
      escape != std::string::npos && !EscapeEnd(m_pending, escape)) {
    ready = escape;
  }
  const std::string_view text(m_pending.data(), ready);
  const bool ok = m_console ? WriteToConsole(text) : WriteToFile(text);
  m_pending.erase(0, ready);
  return ok;
}

bool ConsoleOutput::WriteToConsole(std::string_view text) {
  if (m_terminal == Terminal::Vt) return WriteAllWide(m_handle, Utf8ToWide(text));
  // The console's own calls in place of each escape sequence.
  bool ok = true;
  while (!text.empty()) {
    const std::size_t escape = text.find('\x1b');
    ok = WriteAllWide(m_handle, Utf8ToWide(text.substr(0, escape))) && ok;
    if (escape == std::string_view::npos) break;
    const std::size_t end = EscapeEnd(text, escape).value_or(text.size());
    if (text.substr(escape, end - escape) == "\x1b[K" ||
        text.substr(escape, end - escape) == "\x1b[0K") {
      ok = EraseToEndOfLine(m_handle) && ok;
    }
    text.remove_prefix(end);
  }
  return ok;
}

bool ConsoleOutput::WriteToFile(std::string_view text) {
  // Lines end as the C runtime's text mode ends them in a pipe or file.
  std::string lines;
  lines.reserve(text.size() + text.size() / 16 + 3);
  if (m_byteOrderMark && !text.empty()) {
    lines = "\xEF\xBB\xBF";
    m_byteOrderMark = false;
  }
  std::string converted;
  if (m_codePage == 932) {
    // As the CSV file writes it ("S〜M" as the bytes a Japanese cmd shows so).
    converted = Utf8ToCp932(text);
    text = converted;
  } else if (m_codePage != CP_UTF8) {
    converted = WideToCodePage(Utf8ToWide(text), m_codePage);
    text = converted;
  }
  for (const char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return WriteAllBytes(m_handle, lines);
}

ConsoleStreams::ConsoleStreams()
    : m_out(GetStdHandle(STD_OUTPUT_HANDLE)),
      m_err(GetStdHandle(STD_ERROR_HANDLE)),
      m_previousOut(std::cout.rdbuf(&m_out)),
      m_previousErr(std::cerr.rdbuf(&m_err)) {}

ConsoleStreams::~ConsoleStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(m_previousOut);
  std::cerr.rdbuf(m_previousErr);
}

}  // namespace brisvane::cli
