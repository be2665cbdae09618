#pragma once
// Progress on the window's taskbar button through ITaskbarList3.
#include <windows.h>
#include <shobjidl.h>

#include "app-win32/Win32Handles.h"
#include "ui/WindowView.h"

namespace brisvane::win32 {

class TaskbarProgress {
 public:
  // Creates and initialises the taskbar list; false when the system has none.
  bool Start(HWND window);
  // Both do nothing without a taskbar list.
  void SetState(TaskbarState state);
  void SetValue(long long completed, long long total);

 private:
  HWND m_window = nullptr;
  ComPtr<ITaskbarList3> m_taskbar;
};

}  // namespace brisvane::win32
