#pragma once
// One run of the window: its worker and the RunHost the worker reports
// through. Each host call is queued for the window thread and blocks the
// worker until the window has run it; the worker never touches a control.
#include <atomic>
#include <memory>

#include "run/RunHost.h"
#include "run/CollectionWorker.h"

namespace brisvane {

class WindowWorkers;

class WindowRunHost final : public RunHost {
 public:
  // Made on the window thread.
  WindowRunHost(WindowWorkers& workers, int generation);

  void ResetProgress(int maximum) override;
  void StepProgress() override;
  void CountItems(int done, int limit) override;
  void ShowStatus(const std::string& text) override;
  void Log(const std::string& line) override;
  void NotifyRunEnd() override;

  // Calls of this worker waiting for the window thread right now.
  int CallsWaiting() const { return m_waiting.load(); }

 private:
  template <typename Fn>
  void OnWindowThread(Fn fn);

  WindowWorkers& m_workers;
  const int m_generation;
  std::atomic<int> m_waiting{0};
};

// Touched on the window thread only.
struct WindowRun {
  int generation = 0;
  std::unique_ptr<WindowRunHost> host;
  std::unique_ptr<CollectionWorker> worker;  // after host: destroyed (joined) first
  bool started = false;
  bool endArrived = false;  // its end call has reached the window
  bool endDone = false;     // ... and the window has finished with it: the
                            // worker only leaves its thread now
};

}  // namespace brisvane
