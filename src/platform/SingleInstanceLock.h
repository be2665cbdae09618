#pragma once
// One running copy per user, held for the life of the object. Linux: an
// exclusive flock on a lock file in the user's runtime folder (a per-user name
// in the temp folder without one); the file itself stays, the lock goes with
// the process, so a crashed copy never blocks the next start. Windows: the
// named mutex of the user's session.
#include <filesystem>
#include <string_view>

namespace brisvane {

class SingleInstanceLock {
 public:
  // Tries once, without waiting. Held() tells whether this process got it.
  explicit SingleInstanceLock(std::string_view name);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

#ifdef _WIN32
  bool Held() const { return m_mutex != nullptr; }

 private:
  void* m_mutex = nullptr;  // the mutex's HANDLE
#else
  bool Held() const { return m_fd >= 0; }
  const std::filesystem::path& Path() const { return m_path; }

  // $XDG_RUNTIME_DIR when it names a folder, otherwise the temp folder.
  static std::filesystem::path RuntimeFolder();
  // The lock file for a name: the name in the runtime folder, or in the temp
  // folder the name followed by "-" and the user's ID.
  static std::filesystem::path LockFile(std::string_view name);

 private:
  std::filesystem::path m_path;
  int m_fd = -1;
#endif
};

}  // namespace brisvane
