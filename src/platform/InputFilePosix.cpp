// Opened with O_NONBLOCK: a FIFO opens at once instead of waiting for a
// writer, and is refused by its type before anything is read.
#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brisvane::detail {

// Opens the path for reading and classifies any failure into m_problem, keeping the descriptor
// open only when it names a regular file, whose size goes into m_size.
InputHandle::InputHandle(const std::filesystem::path& path) {
  int fd;
  // An open cut short by a signal (EINTR) is retried rather than reported as a failure.
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    m_systemText = std::strerror(errno);
    m_problem = errno == ENOENT || errno == ENOTDIR ? InputProblem::Missing
                : errno == ENXIO                    ? InputProblem::NotAFile  // a socket
                                                    : InputProblem::Unreadable;
    return;
  }
  m_handle = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    m_systemText = std::strerror(errno);
    m_problem = InputProblem::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    m_problem = InputProblem::NotAFile;
  } else {
    m_size = static_cast<std::uint64_t>(st.st_size);
  }
  // On every problem the descriptor is closed and m_handle set to -1, so the destructor closes
  // nothing a second time.
  if (m_problem != InputProblem::None) {
    ::close(fd);
    m_handle = -1;
  }
}

InputHandle::~InputHandle() {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

bool InputHandle::ReadSome(std::string& out, std::size_t max) {
  const std::size_t before = out.size();
  // The string grows by max first so read can fill its tail, then shrinks to what arrived: before
  // 10, max 4096, 100 bytes read gives size 110. At the end of the file nothing is added and true
  // is returned; on an error the size goes back to 10 and false is returned.
  out.resize(before + max);
  ssize_t n;
  do n = ::read(static_cast<int>(m_handle), out.data() + before, max);
  while (n < 0 && errno == EINTR);
  out.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
  if (n < 0) {
    m_systemText = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace brisvane::detail
