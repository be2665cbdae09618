#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace brisvane {

namespace {

// The user's own runtime folder, when the environment names one.
std::optional<std::filesystem::path> UserRuntimeFolder() {
  std::error_code ec;
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
    if (std::filesystem::is_directory(dir, ec)) return std::filesystem::path(dir);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path SingleInstanceLock::RuntimeFolder() {
  if (auto dir = UserRuntimeFolder()) return *dir;
  std::error_code ec;
  auto temp = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : temp;
}

std::filesystem::path SingleInstanceLock::LockFile(std::string_view name) {
  if (auto dir = UserRuntimeFolder()) return *dir / std::string(name);
  // The temporary folder is shared by every user: one file per user, or the
  // first user's owner-only file would keep everyone else from starting.
  return RuntimeFolder() / (std::string(name) + "-" + std::to_string(::getuid()));
}

SingleInstanceLock::SingleInstanceLock(std::string_view name) : m_path(LockFile(name)) {
  // No following a link someone else left in a shared folder.
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;  // cannot even make the file: counts as not acquired
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor drops the lock
}

}  // namespace brisvane
