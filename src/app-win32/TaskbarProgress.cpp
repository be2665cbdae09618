/*
 * Reports progress on the window's taskbar button. Start must succeed first; after that, SetState
 * and SetValue forward to the taskbar list, translating the program's states into the list's
 * flags.
 */
#include "app-win32/TaskbarProgress.h"

namespace brisvane::win32 {

namespace {

TBPFLAG FlagOf(TaskbarState state) {
  switch (state) {
    case TaskbarState::None:
      return TBPF_NOPROGRESS;  // 0
    case TaskbarState::Indeterminate:
      return TBPF_INDETERMINATE;  // 1
    case TaskbarState::Normal:
      return TBPF_NORMAL;  // 2
    case TaskbarState::Error:
      return TBPF_ERROR;  // 4
    case TaskbarState::Paused:
      return TBPF_PAUSED;  // 8
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

bool TaskbarProgress::Start(HWND window) {
  m_window = window;
  ComPtr<ITaskbarList3> taskbar;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              taskbar.put())) ||
      FAILED(taskbar->HrInit())) {
    return false;
  }
  // The list is kept only once HrInit has succeeded.
  m_taskbar = std::move(taskbar);
  return true;
}

void TaskbarProgress::SetState(TaskbarState state) {
  if (m_taskbar) m_taskbar->SetProgressState(m_window, FlagOf(state));
}

void TaskbarProgress::SetValue(long long completed, long long total) {
  // A negative count, or a total of zero or less, is not sent, and the button keeps its previous
  // value.
  if (m_taskbar && completed >= 0 && total > 0) {
    m_taskbar->SetProgressValue(m_window, static_cast<ULONGLONG>(completed),
                                static_cast<ULONGLONG>(total));
  }
}

}  // namespace brisvane::win32
