#pragma once
// Every fixed pause of the program goes through a Pacer, so tests can record
// the pauses instead of waiting for them.
#include <chrono>

namespace brisvane {

class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

// The program's pacer: really sleeps.
class SleepPacer final : public Pacer {
 public:
  void Pause(std::chrono::milliseconds duration) override;
};

}  // namespace brisvane
