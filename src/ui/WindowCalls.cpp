#include "ui/WindowCalls.h"

#include <memory>

#include "ui/WindowView.h"

namespace brisvane {

WindowCalls::WindowCalls(WindowView& view)
    : m_view(view), m_windowThread(std::this_thread::get_id()) {}

void WindowCalls::Post(std::function<void()> call) {
  {
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(call));
  }
  m_view.WakeWindowThread();
}

void WindowCalls::RunAndWait(const std::function<void()>& call) {
  if (OnWindowThread()) {
    call();
    return;
  }
  // The flag lives on this thread's stack: the window thread sets it under the
  // lock as its last touch, so it is never written after this call returns.
  bool done = false;
  {
    const std::lock_guard lock(m_mutex);
    ++m_waiting;
    m_queue.push_back([this, &call, &done] {
      struct Release {
        WindowCalls& calls;
        bool& done;
        ~Release() {
          {
            const std::lock_guard lock(calls.m_mutex);
            done = true;
            --calls.m_waiting;
          }
          calls.m_done.notify_all();
        }
      } release{*this, done};
      call();
    });
  }
  m_view.WakeWindowThread();
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [&done] { return done; });
}

void WindowCalls::RunQueued() {
  // One call at a time, run outside the lock: a call may open a message box
  // whose loop comes back here, and workers keep queueing meanwhile.
  for (;;) {
    std::function<void()> call;
    {
      const std::lock_guard lock(m_mutex);
      if (m_queue.empty()) return;
      call = std::move(m_queue.front());
      m_queue.pop_front();
    }
    call();
  }
}

int WindowCalls::Waiting() const {
  const std::lock_guard lock(m_mutex);
  return m_waiting;
}

}  // namespace brisvane
