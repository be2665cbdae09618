/*
 * Books sends on the shared line under a mutex; each starts once its bytes are ready and every
 * earlier booking has left the line.
 */
#include "DelayLink.h"

#include <algorithm>

namespace brisvane::proxy {

DelayLink::DelayLink(Clock::duration oneWay, double bitsPerSecond)
    : m_oneWay(oneWay), m_bitsPerSecond(bitsPerSecond) {}

Clock::time_point DelayLink::Send(std::size_t bytes, Clock::time_point readyAt) {
  std::lock_guard lock(m_mutex);
  Clock::time_point start = std::max(readyAt, m_freeAt);
  if (m_bitsPerSecond > 0) {
    // Example: 1000 bytes at 8e6 bit/s hold the line for 1 ms.
    auto onLine = std::chrono::duration<double>(static_cast<double>(bytes) * 8.0 / m_bitsPerSecond);
    m_freeAt = start + std::chrono::duration_cast<Clock::duration>(onLine);
  } else {
    m_freeAt = start;
  }
  return m_freeAt + m_oneWay;
}

}  // namespace brisvane::proxy
