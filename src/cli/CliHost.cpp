#include "cli/CliHost.h"

#include <cstdio>

namespace brisvane::cli {

void CliHost::ResetProgress(int maximum) {
  std::lock_guard lock(m_mutex);
  m_max = maximum;
  m_position = 0;
  Draw();
}

void CliHost::StepProgress() {
  std::lock_guard lock(m_mutex);
  if (m_position < m_max) ++m_position;
  Draw();
}

void CliHost::ShowStatus(const std::string& text) {
  std::lock_guard lock(m_mutex);
  m_status = text;
  if (m_terminal) {
    Draw();
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

std::optional<std::string> CliHost::ReadTopCategoryCode(int) { return m_topCode; }

void CliHost::NotifyRunEnd() {
  std::lock_guard lock(m_mutex);
  if (m_terminal) std::fputs("\n", stderr);
}

void CliHost::Draw() {
  if (!m_terminal) return;
  constexpr int kWidth = 24;
  int filled = m_max > 0 ? m_position * kWidth / m_max : 0;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '-');
  // \r and erase-to-end keep the bar on one line.
  std::fprintf(stderr, "\r[%s] %d/%d %s\x1b[K", bar.c_str(), m_position, m_max, m_status.c_str());
  std::fflush(stderr);
}

}  // namespace brisvane::cli
