#pragma once
// Every fixed pause and every back-off wait of the program goes through a
// Pacer, so tests can record the pauses instead of waiting for them.
#include <atomic>
#include <chrono>

namespace brisvane {

class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // A wait that a set cancel flag ends early (within 0.2 s when sleeping for
  // real). Pacers that do not sleep need not override it.
  virtual void Pause(std::chrono::milliseconds duration, const std::atomic<bool>* cancel) {
    (void)cancel;
    Pause(duration);
  }
};

// The program's pacer: really sleeps.
class SleepPacer final : public Pacer {
 public:
  void Pause(std::chrono::milliseconds duration) override;
  void Pause(std::chrono::milliseconds duration, const std::atomic<bool>* cancel) override;
};

}  // namespace brisvane
