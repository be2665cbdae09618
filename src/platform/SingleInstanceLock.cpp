#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace brisvane {

std::filesystem::path SingleInstanceLock::RuntimeFolder() {
  std::error_code ec;
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  auto temp = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : temp;
}

SingleInstanceLock::SingleInstanceLock(std::string_view name)
    : m_path(RuntimeFolder() / std::string(name)) {
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
