#include "platform/SingleInstanceLock.h"

#include <windows.h>

#include "platform/WideText.h"

namespace brisvane {

SingleInstanceLock::SingleInstanceLock(std::string_view name) {
  // The named mutex of the user's session: whoever made it first holds it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Utf8ToWide(name).c_str());
  if (!mutex) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return;
  }
  m_mutex = mutex;
}

SingleInstanceLock::~SingleInstanceLock() {
  // The mutex goes with its last handle, and with the process.
  if (m_mutex) CloseHandle(static_cast<HANDLE>(m_mutex));
}

}  // namespace brisvane
