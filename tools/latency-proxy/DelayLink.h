#pragma once
// One direction of the modelled line, shared by every connection of the
// proxy: bytes leave one after another at the line's rate and arrive half a
// round trip after they left.
#include <chrono>
#include <cstddef>
#include <mutex>

namespace brisvane::proxy {

using Clock = std::chrono::steady_clock;

class DelayLink {
 public:
  // bitsPerSecond 0: no cap.
  DelayLink(Clock::duration oneWay, double bitsPerSecond);

  // Books the line for bytes that are ready to leave at readyAt; returns when
  // their last byte arrives at the far end. Later bookings never arrive
  // earlier.
  Clock::time_point Send(std::size_t bytes, Clock::time_point readyAt);

  Clock::duration OneWay() const { return m_oneWay; }

 private:
  const Clock::duration m_oneWay;
  const double m_bitsPerSecond;
  std::mutex m_mutex;
  Clock::time_point m_freeAt{};  // when the line has sent everything booked
};

}  // namespace brisvane::proxy
