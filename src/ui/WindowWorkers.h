#pragma once
// The window's side of its workers: starting a run's worker (once the worker
// of an earlier run has ended), what a worker reports on the window thread,
// its end call, and stopping every worker when the window goes away. What a
// run's end means for the window is the run control's (the events below).
//
// Everything here runs on the window thread; a worker reaches it only
// through the RunHost of its run (WindowRun.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ServiceEndpoints.h"
#include "platform/DataPaths.h"
#include "platform/Pacer.h"
#include "run/RunProgress.h"

namespace brisvane {

class CollectionWorker;
class Prompter;
class TokenSource;
class WindowCalls;
class WindowView;
struct OpenedRun;
struct WindowRun;

class WindowWorkers {
 public:
  struct Events {
    // The current run ends in the window: at its worker's end call, or
    // stopped while it waited to start.
    std::function<void()> runEnded;
    // The current run's worker could not start: the window is given back
    // (the error goes on to the caller).
    std::function<void()> notStarted;
  };

  // taskbar: the taskbar entry can show progress.
  WindowWorkers(WindowView& view, const DataPaths& paths, Prompter& prompter, WindowCalls& calls,
                bool taskbar, Events events);
  ~WindowWorkers();
  WindowWorkers(const WindowWorkers&) = delete;
  WindowWorkers& operator=(const WindowWorkers&) = delete;

  // Reads the service file at the first start (ServiceFileError when the
  // run must not go with it); the token source is kept for the program run.
  void PrepareService();
  // Makes the run's worker and starts it as soon as no earlier one runs.
  // keepRows: the worker keeps the rows it writes (WorkerSetup::keepRows).
  void StartWorker(OpenedRun opened, bool keepRows = false);
  // The current run's worker, null when there is no current run.
  CollectionWorker* CurrentWorker() const;
  // The current run's end call has reached the window.
  bool CurrentEndArrived() const;
  // The current run is reported: its worker goes on finishing on its own.
  void DropWorker();
  // The number of the last run started (a box asked about it names it).
  int LastGeneration() const { return m_lastGeneration; }

  // The run's worker has not made its end call yet (it may not even have
  // started: it waits while the worker of a cancelled run is finishing).
  bool WorkerRunning() const;
  // The worker is blocked until this thread runs one of its calls.
  bool WorkerWaitingForWindow() const;

  // The window is going away: every worker is stopped and joined, and their
  // calls do nothing any more.
  void Close();
  bool Closing() const { return m_closing; }

  // ---- what a run reports, on the window thread ----
  void ResetProgress(int maximum);
  void StepProgress();
  void CountItems(int done, int limit);
  void ShowStatus(const std::string& text);
  void Note(const std::string& line);
  void NotifyRunEnd(int generation);
  // Whether `generation` is the run the window still reports.
  bool ReportsRun(int generation) const;
  WindowCalls& Calls() { return m_calls; }

  // The pauses between requests (the program sleeps; tests record them).
  void SetPacer(Pacer& pacer) { m_pacer = &pacer; }

 private:
  void LaunchWhenFree();
  void ReapRetired();
  void QueueReap();
  void StopWorkers();
  WindowRun* FindRun(int generation) const;

  WindowView& m_view;
  const DataPaths& m_paths;
  Prompter& m_prompter;
  WindowCalls& m_calls;
  const bool m_taskbar;
  Events m_events;

  // One token source for the program run: tokens outlive a run.
  std::optional<ServiceConfig> m_service;  // db/service.ini, read at the first start
  std::unique_ptr<TokenSource> m_tokens;
  SleepPacer m_sleepPacer;
  Pacer* m_pacer = &m_sleepPacer;
  int m_lastGeneration = 0;
  std::unique_ptr<WindowRun> m_run;                   // the worker reference
  std::vector<std::unique_ptr<WindowRun>> m_retired;  // reported, maybe still finishing
  RunProgress m_progress;                             // the bar of the current run
  bool m_countsPages = true;  // the current run's bar has a share per category (no seller mode)
  bool m_closing = false;     // the window is going away: run calls do nothing
};

}  // namespace brisvane
