#include "ui/WindowWorkers.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "run/RunRequest.h"
#include "net/TokenSource.h"
#include "export/CsvFormat.h"
#include "ui/Prompter.h"
#include "ui/WindowCalls.h"
#include "ui/WindowRun.h"
#include "ui/WindowView.h"

namespace brisvane {

WindowWorkers::WindowWorkers(WindowView& view, const DataPaths& paths, Prompter& prompter,
                             WindowCalls& calls, bool taskbar, Events events)
    : m_view(view),
      m_paths(paths),
      m_prompter(prompter),
      m_calls(calls),
      m_taskbar(taskbar),
      m_events(std::move(events)) {}

WindowWorkers::~WindowWorkers() { Close(); }

// Read once, at the first start: the tokens are kept for the program run.
void WindowWorkers::PrepareService() {
  if (!m_service) {
    for (const std::string& warning : ServiceFileWarnings(m_paths.ServiceFile())) Note(warning);
    m_service = ServiceConfig::Load(m_paths.ServiceFile());
  }
  if (!m_tokens) m_tokens = MakeTokenSource(*m_service);
}

void WindowWorkers::StartWorker(OpenedRun opened, bool keepRows) {
  auto run = std::make_unique<WindowRun>();
  run->generation = ++m_lastGeneration;
  m_countsPages = !opened.conditions.sellerMode;
  run->host = std::make_unique<WindowRunHost>(*this, run->generation);
  WorkerSetup setup = std::move(opened).Setup(*m_service, *m_tokens, *run->host, *m_pacer);
  setup.keepRows = keepRows;
  run->worker = std::make_unique<CollectionWorker>(std::move(setup));
  m_run = std::move(run);
  LaunchWhenFree();
}

// Two workers would share the token source: a run waits until the worker of
// an earlier, already reported run has ended (its end call comes back here).
void WindowWorkers::LaunchWhenFree() {
  if (m_closing || !m_run || m_run->started) return;
  ReapRetired();
  if (!m_retired.empty()) return;
  if (m_run->worker->Terminated()) {
    // Stopped while it waited: it never starts, and the run ends as it would
    // at the worker's end call.
    m_run->endArrived = true;
    m_events.runEnded();
    return;
  }
  try {
    m_run->worker->Start();
  } catch (...) {
    // No thread: no run. The window is given back and the error shown.
    m_run.reset();
    m_events.notStarted();
    throw;
  }
  m_run->started = true;
}

CollectionWorker* WindowWorkers::CurrentWorker() const {
  return m_run ? m_run->worker.get() : nullptr;
}

bool WindowWorkers::CurrentEndArrived() const { return m_run && m_run->endArrived; }

bool WindowWorkers::WorkerRunning() const { return m_run && !m_run->endArrived; }

bool WindowWorkers::WorkerWaitingForWindow() const {
  if (m_run && m_run->host->CallsWaiting() > 0) return true;
  return std::any_of(m_retired.begin(), m_retired.end(),
                     [](const auto& run) { return run->host->CallsWaiting() > 0; });
}

// Dropping the reference never joins here: this may run inside the worker's
// own end call, which the worker waits on.
void WindowWorkers::DropWorker() {
  if (!m_run) return;
  if (!m_run->started) m_run->endDone = true;  // no thread to wait for
  m_retired.push_back(std::move(m_run));
  QueueReap();
}

void WindowWorkers::ReapRetired() {
  // Done with on this side: the thread is leaving, joining takes no time.
  std::erase_if(m_retired, [](const std::unique_ptr<WindowRun>& run) { return run->endDone; });
}

void WindowWorkers::QueueReap() {
  m_calls.Post([this] {
    if (m_closing) return;
    RunGuarded(m_prompter, [this] {
      ReapRetired();
      LaunchWhenFree();
    });
  });
}

WindowRun* WindowWorkers::FindRun(int generation) const {
  if (m_run && m_run->generation == generation) return m_run.get();
  for (const auto& run : m_retired) {
    if (run->generation == generation) return run.get();
  }
  return nullptr;
}

bool WindowWorkers::ReportsRun(int generation) const {
  return !m_closing && m_run && m_run->generation == generation;
}

void WindowWorkers::Close() {
  m_closing = true;
  StopWorkers();
}

void WindowWorkers::StopWorkers() {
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

void WindowWorkers::ResetProgress(int maximum) {
  m_progress.Reset(maximum, m_countsPages);
  m_view.SetProgress(0, m_progress.Maximum());
}

void WindowWorkers::StepProgress() {
  m_progress.Step();
  m_view.SetProgress(m_progress.Value(), m_progress.Maximum());
  if (m_taskbar) m_view.SetTaskbarProgress(m_progress.Value(), m_progress.Maximum());
}

void WindowWorkers::CountItems(int done, int limit) {
  const int before = m_progress.Value();
  m_progress.Items(done, limit);
  if (m_progress.Value() == before) return;
  m_view.SetProgress(m_progress.Value(), m_progress.Maximum());
  if (m_taskbar) m_view.SetTaskbarProgress(m_progress.Value(), m_progress.Maximum());
}

void WindowWorkers::ShowStatus(const std::string& text) {
  m_view.SetText(ControlId::lblStatus, text);
}

void WindowWorkers::Note(const std::string& line) { m_view.Note(line); }

void WindowWorkers::NotifyRunEnd(int generation) {
  WindowRun* run = FindRun(generation);
  if (!run) return;
  run->endArrived = true;
  // A run already reported (cancel pressed twice) is not reported again.
  if (!m_closing && run == m_run.get()) RunGuarded(m_prompter, [this] { m_events.runEnded(); });
  run->endDone = true;
  if (!m_closing) QueueReap();
}

}  // namespace brisvane
