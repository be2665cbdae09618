#include "cli/ConsoleOutputWin32.h"

#include <algorithm>
#include <iostream>
#include <string_view>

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

}  // namespace

ConsoleOutput::ConsoleOutput(HANDLE handle) : m_handle(handle), m_console(false) {
  DWORD mode = 0;
  m_console = handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

ConsoleOutput::~ConsoleOutput() {
  std::lock_guard lock(m_mutex);
  WritePending();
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
  const std::size_t ready = m_console ? m_pending.size() - CutOffTail(m_pending) : m_pending.size();
  const std::string_view text(m_pending.data(), ready);
  bool ok = true;
  if (m_console) {
    ok = WriteAllWide(m_handle, Utf8ToWide(text));
  } else {
    // Lines end as the C runtime's text mode ends them in a pipe or file.
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
      if (c == '\n') lines.push_back('\r');
      lines.push_back(c);
    }
    ok = WriteAllBytes(m_handle, lines);
  }
  m_pending.erase(0, ready);
  return ok;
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
