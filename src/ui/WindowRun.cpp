#include "ui/WindowRun.h"

#include "ui/WindowCalls.h"
#include "ui/WindowWorkers.h"

namespace brisvane {

WindowRunHost::WindowRunHost(WindowWorkers& workers, int generation)
    : m_workers(workers), m_generation(generation) {}

template <typename Fn>
void WindowRunHost::OnWindowThread(Fn fn) {
  m_waiting.fetch_add(1);
  m_workers.Calls().RunAndWait(fn);
  m_waiting.fetch_sub(1);
}

// A worker whose run was already reported (the user pressed cancel twice)
// changes nothing any more.
void WindowRunHost::ResetProgress(int maximum) {
  OnWindowThread([this, maximum] {
    if (m_workers.ReportsRun(m_generation)) m_workers.ResetProgress(maximum);
  });
}

void WindowRunHost::StepProgress() {
  OnWindowThread([this] {
    if (m_workers.ReportsRun(m_generation)) m_workers.StepProgress();
  });
}

void WindowRunHost::CountItems(int done, int limit) {
  OnWindowThread([this, done, limit] {
    if (m_workers.ReportsRun(m_generation)) m_workers.CountItems(done, limit);
  });
}

void WindowRunHost::ShowStatus(const std::string& text) {
  OnWindowThread([this, &text] {
    if (m_workers.ReportsRun(m_generation)) m_workers.ShowStatus(text);
  });
}

// Said even for a run already reported: the line is about what happened.
void WindowRunHost::Log(const std::string& line) {
  OnWindowThread([this, &line] { m_workers.Note(line); });
}

void WindowRunHost::NotifyRunEnd() {
  OnWindowThread([this] { m_workers.NotifyRunEnd(m_generation); });
}

}  // namespace brisvane
