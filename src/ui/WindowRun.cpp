#include "ui/WindowRun.h"

#include "ui/WindowRules.h"

namespace brisvane {

WindowRunHost::WindowRunHost(WindowRules& window, int generation)
    : m_window(window), m_generation(generation) {}

template <typename Fn>
void WindowRunHost::OnWindowThread(Fn fn) {
  m_waiting.fetch_add(1);
  m_window.Calls().RunAndWait(fn);
  m_waiting.fetch_sub(1);
}

// A worker whose run was already reported (the user pressed cancel twice)
// changes nothing any more.
void WindowRunHost::ResetProgress(int maximum) {
  OnWindowThread([this, maximum] {
    if (m_window.ReportsRun(m_generation)) m_window.ResetProgress(maximum);
  });
}

void WindowRunHost::StepProgress() {
  OnWindowThread([this] {
    if (m_window.ReportsRun(m_generation)) m_window.StepProgress();
  });
}

void WindowRunHost::CountItems(int done, int limit) {
  OnWindowThread([this, done, limit] {
    if (m_window.ReportsRun(m_generation)) m_window.CountItems(done, limit);
  });
}

void WindowRunHost::ShowStatus(const std::string& text) {
  OnWindowThread([this, &text] {
    if (m_window.ReportsRun(m_generation)) m_window.ShowStatus(text);
  });
}

void WindowRunHost::NotifyRunEnd() {
  OnWindowThread([this] { m_window.NotifyRunEnd(m_generation); });
}

}  // namespace brisvane
