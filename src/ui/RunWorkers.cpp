// The window's side of a running worker: starting it, what it reports, its
// end, and stopping every worker when the window goes away.
#include <algorithm>
#include <chrono>

#include "run/RunRequest.h"
#include "net/TokenSource.h"
#include "export/CsvFormat.h"
#include "refdata/ReferenceDatabase.h"
#include "ui/WindowRules.h"
#include "ui/WindowRun.h"
#include "ui/WindowView.h"

namespace brisvane {

// Read once, at the first start: the tokens are kept for the program run.
void WindowRules::PrepareService() {
  if (!m_service) m_service = ServiceConfig::Load(m_paths.ServiceFile());
  if (!m_tokens) m_tokens = MakeTokenSource(*m_service);
}

void WindowRules::StartWorker(OpenedRun opened) {
  auto run = std::make_unique<WindowRun>();
  run->generation = ++m_lastGeneration;
  run->host = std::make_unique<WindowRunHost>(*this, run->generation);
  run->worker = std::make_unique<CollectionWorker>(
      std::move(opened).Setup(*m_service, *m_tokens, *run->host, *m_pacer));
  m_run = std::move(run);
  LaunchWhenFree();
}

// Two workers would share the token source: a run waits until the worker of
// an earlier, already reported run has ended (its end call comes back here).
void WindowRules::LaunchWhenFree() {
  if (m_closing || !m_run || m_run->started) return;
  ReapRetired();
  if (!m_retired.empty()) return;
  if (m_run->worker->Terminated()) {
    // Stopped while it waited: it never starts, and the run ends as it would
    // at the worker's end call.
    m_run->endArrived = true;
    EndRun();
    return;
  }
  try {
    m_run->worker->Start();
  } catch (...) {
    // No thread: no run. The window is given back and the error shown.
    m_run.reset();
    RestoreCursor();
    m_view.SetText(ControlId::lblStatus, "");
    UnlockWindow();
    throw;
  }
  m_run->started = true;
}

bool WindowRules::WorkerRunning() const { return m_run && !m_run->endArrived; }

bool WindowRules::WorkerWaitingForWindow() const {
  if (m_run && m_run->host->CallsWaiting() > 0) return true;
  return std::any_of(m_retired.begin(), m_retired.end(),
                     [](const auto& run) { return run->host->CallsWaiting() > 0; });
}

// Dropping the reference never joins here: this may run inside the worker's
// own end call, which the worker waits on.
void WindowRules::DropWorker() {
  if (!m_run) return;
  if (!m_run->started) m_run->endDone = true;  // no thread to wait for
  m_retired.push_back(std::move(m_run));
  QueueReap();
}

void WindowRules::ReapRetired() {
  // Done with on this side: the thread is leaving, joining takes no time.
  std::erase_if(m_retired, [](const std::unique_ptr<WindowRun>& run) { return run->endDone; });
}

void WindowRules::QueueReap() {
  m_calls.Post([this] {
    if (m_closing) return;
    RunGuarded(m_prompter, [this] {
      ReapRetired();
      LaunchWhenFree();
    });
  });
}

WindowRun* WindowRules::FindRun(int generation) const {
  if (m_run && m_run->generation == generation) return m_run.get();
  for (const auto& run : m_retired) {
    if (run->generation == generation) return run.get();
  }
  return nullptr;
}

bool WindowRules::ReportsRun(int generation) const {
  return !m_closing && m_run && m_run->generation == generation;
}

void WindowRules::StopWorkers() {
  // Every call of a worker does nothing now; serve the ones it waits on until
  // it has made its end call, then join it.
  const auto outstanding = [this] {
    bool any = false;
    const auto check = [&any](const std::unique_ptr<WindowRun>& run) {
      if (run && run->started && !run->endArrived) {
        run->worker->Terminate();
        any = true;
      }
    };
    check(m_run);
    for (const auto& run : m_retired) check(run);
    return any;
  };
  while (outstanding()) {
    m_calls.RunQueued();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_run.reset();
  m_retired.clear();
}

// ---- what the worker reports ----

void WindowRules::ResetProgress(int maximum) {
  m_progress.Reset(maximum, !m_outputs.conditions.sellerMode);
  m_view.SetProgress(0, m_progress.Maximum());
}

void WindowRules::StepProgress() {
  m_progress.Step();
  m_view.SetProgress(m_progress.Value(), m_progress.Maximum());
  if (TaskbarProgress) m_view.SetTaskbarProgress(m_progress.Value(), m_progress.Maximum());
}

void WindowRules::CountItems(int done, int limit) {
  const int before = m_progress.Value();
  m_progress.Items(done, limit);
  if (m_progress.Value() == before) return;
  m_view.SetProgress(m_progress.Value(), m_progress.Maximum());
  if (TaskbarProgress) m_view.SetTaskbarProgress(m_progress.Value(), m_progress.Maximum());
}

void WindowRules::ShowStatus(const std::string& text) {
  m_view.SetText(ControlId::lblStatus, text);
}

void WindowRules::NotifyRunEnd(int generation) {
  WindowRun* run = FindRun(generation);
  if (!run) return;
  run->endArrived = true;
  // A run already reported (cancel pressed twice) is not reported again.
  if (!m_closing && run == m_run.get()) RunGuarded(m_prompter, [this] { EndRun(); });
  run->endDone = true;
  if (!m_closing) QueueReap();
}

}  // namespace brisvane
