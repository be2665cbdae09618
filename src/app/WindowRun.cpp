#include "app/WindowRun.h"

#include "app/Unibrisvane.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer: it cannot see that the queued
// call orders the worker's writes before the window's reads and back.
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define BRISVANE_HAPPENS_BEFORE(address) __tsan_release(address)
#define BRISVANE_HAPPENS_AFTER(address) __tsan_acquire(address)
#else
#define BRISVANE_HAPPENS_BEFORE(address) static_cast<void>(address)
#define BRISVANE_HAPPENS_AFTER(address) static_cast<void>(address)
#endif

namespace brisvane {

WindowRunHost::WindowRunHost(TFrmMain& window, int generation)
    : m_window(window), m_windowThread(window.thread()), m_generation(generation) {}

template <typename Fn>
void WindowRunHost::OnWindowThread(Fn fn) {
  if (QThread::currentThread() == m_windowThread) {
    fn();
    return;
  }
  m_waiting.fetch_add(1);
  BRISVANE_HAPPENS_BEFORE(&m_toWindow);
  QMetaObject::invokeMethod(
      &m_window,
      [this, &fn] {
        BRISVANE_HAPPENS_AFTER(&m_toWindow);
        fn();
        BRISVANE_HAPPENS_BEFORE(&m_toWorker);
      },
      Qt::BlockingQueuedConnection);
  BRISVANE_HAPPENS_AFTER(&m_toWorker);
  m_waiting.fetch_sub(1);
}

// A worker whose run was already reported (the user pressed cancel twice)
// changes nothing any more.
void WindowRunHost::ResetProgress(int maximum) {
  OnWindowThread([this, maximum] {
    if (m_window.ReportsRun(m_generation)) m_window.ResetProgress(maximum);
  });
}

void WindowRunHost::StepProgress() {
  OnWindowThread([this] {
    if (m_window.ReportsRun(m_generation)) m_window.StepProgress();
  });
}

void WindowRunHost::ShowStatus(const std::string& text) {
  OnWindowThread([this, &text] {
    if (m_window.ReportsRun(m_generation)) m_window.ShowStatus(text);
  });
}

std::optional<std::string> WindowRunHost::ReadTopCategoryCode(int position) {
  std::optional<std::string> code;
  OnWindowThread([this, position, &code] { code = m_window.ReadTopCategoryCode(position); });
  return code;
}

void WindowRunHost::NotifyRunEnd() {
  OnWindowThread([this] { m_window.NotifyRunEnd(m_generation); });
}

}  // namespace brisvane
