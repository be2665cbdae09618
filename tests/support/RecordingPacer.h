#pragma once
// A Pacer that records the pauses it is asked for instead of sleeping.
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Pacer.h"

namespace brisvane::test {

class RecordingPacer final : public Pacer {
 public:
  using Pacer::Pause;  // the cancellable wait records like any other pause

  // Runs after each pause is recorded (on the caller's thread).
  std::function<void(long long milliseconds)> onPause;

  void Pause(std::chrono::milliseconds duration) override {
    {
      std::lock_guard lock(m_mutex);
      m_pauses.push_back(duration.count());
    }
    if (onPause) onPause(duration.count());
  }
  // The pauses so far, in milliseconds.
  std::vector<long long> Pauses() const {
    std::lock_guard lock(m_mutex);
    return m_pauses;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_pauses.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<long long> m_pauses;
};

}  // namespace brisvane::test
