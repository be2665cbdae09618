/*
 * Pauses by really sleeping. The cancellable pause sleeps in steps of at most 100 ms against a
 * steady-clock deadline, checking the flag before each step, so it returns at the deadline or
 * within one step of a cancel.
 */
#include "platform/Pacer.h"

#include <algorithm>
#include <thread>

namespace brisvane {

void SleepPacer::Pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void SleepPacer::Pause(std::chrono::milliseconds duration, const std::atomic<bool>* cancel) {
  // Short steps: a cancel is noticed within one of them.
  constexpr std::chrono::milliseconds kStep{100};
  const auto end = std::chrono::steady_clock::now() + duration;
  // A null cancel pointer means the wait always runs to the deadline.
  while (!(cancel && cancel->load(std::memory_order_relaxed))) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kStep, end - now));
  }
}

}  // namespace brisvane
