// What both editions of LockedFile share; the …Posix and …Win32 files hold
// only the system calls.
#include "platform/LockedFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace brisvane {

// Errno numbers not listed below stay Other; the system's text and the number itself are kept
// alongside the problem.
FileFailure FailureOf(const std::filesystem::path& path, int error) {
  FileProblem problem = FileProblem::Other;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      problem = FileProblem::MissingFolder;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      problem = FileProblem::NoPermission;
      break;
    case EEXIST:
    // EEXIST comes from an exclusive create and EWOULDBLOCK from a lock that is not waited for;
    // both mean another holder.
    case EWOULDBLOCK:
      problem = FileProblem::InUse;
      break;
#ifdef EDQUOT
    case EDQUOT:
#endif
    case ENOSPC:
    case EFBIG:
      problem = FileProblem::DiskFull;
      break;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      problem = FileProblem::NotAFile;
      break;
    default:
      break;
  }
  return FileFailure{problem, path, std::strerror(error), error};
}

LockedFile::~LockedFile() { Close(); }

// The source is left holding -1, so its destructor closes nothing.
LockedFile::LockedFile(LockedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_end(other.m_end) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    // The handle this object already holds is closed, giving up its lock, before the other's is
    // taken.
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
    m_end = other.m_end;
  }
  return *this;
}

// Reads 64 KiB chunks at a growing offset until one comes back empty; a 100000-byte file reads
// 65536, then 34464, then nothing. A read error also ends the loop, returning what was read so
// far.
std::string LockedFile::ReadAll() const {
  std::string all;
  for (;;) {
    std::string chunk = Read(all.size(), 1 << 16);
    if (chunk.empty()) return all;
    all += chunk;
  }
}

}  // namespace brisvane
