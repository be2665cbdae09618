#pragma once
// Calls queued for the window thread by other threads (the worker's reports,
// the window's own deferred steps). A view's posted message runs them; a
// caller may wait until its call has run.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brisvane {

class WindowView;

class WindowCalls {
 public:
  // Made on the window thread.
  explicit WindowCalls(WindowView& view);

  bool OnWindowThread() const { return std::this_thread::get_id() == m_windowThread; }

  // Queues `call` and returns at once.
  void Post(std::function<void()> call);
  // Runs `call` on the window thread and returns once it has run there (at
  // once when called on the window thread).
  void RunAndWait(const std::function<void()>& call);
  // On the window thread: runs the calls queued so far, in order. A call may
  // open a message box whose loop runs this again.
  void RunQueued();
  // Calls waiting in RunAndWait right now.
  int Waiting() const;

 private:
  WindowView& m_view;
  const std::thread::id m_windowThread;
  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  std::deque<std::function<void()>> m_queue;
  int m_waiting = 0;
};

}  // namespace brisvane
