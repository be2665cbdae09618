#include "platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace brisvane {
namespace {

// The descriptor kept in the edition-neutral handle (an int on POSIX).
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
  throw FileError(FailureOf(path, error));
}

template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) rc;
  do rc = call();
  while (rc < 0 && errno == EINTR);
  return rc;
}

// True when path still names the file open as fd (nobody removed or replaced it).
bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd, &open) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

LockedFile LockedFile::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
  // O_EXCL with O_NOFOLLOW: a link planted at the name is an existing file,
  // never something written through.
  const int fd = RetryInterrupted([&] {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  ownerOnly ? 0600 : 0666);
  });
  if (fd < 0) Fail(path, errno);
  LockedFile file(fd, path, 0);
  // A clean-up elsewhere may hold it for a moment; it removes only files it
  // could lock, so once locked here the name is checked to be still ours.
  if (RetryInterrupted([&] { return ::flock(fd, LOCK_EX); }) != 0) Fail(path, errno);
  if (!SameFile(fd, path)) Fail(path, EEXIST);
  return file;
}

LockedFile LockedFile::OpenExisting(const std::filesystem::path& path) {
  const int fd = RetryInterrupted([&] {
    // O_NONBLOCK: a FIFO at the name must not wait for a reader.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  });
  if (fd < 0) Fail(path, errno);
  LockedFile file(fd, path, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail(path, errno);
  if (!S_ISREG(st.st_mode)) Fail(path, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) Fail(path, errno);
  if (RetryInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) Fail(path, errno);
  file.m_end = static_cast<std::uint64_t>(st.st_size);
  return file;
}

std::string LockedFile::Read(std::uint64_t offset, std::size_t max) const {
  std::string out(max, '\0');
  std::size_t got = 0;
  while (got < max) {
    const ssize_t n = RetryInterrupted([&] {
      return ::pread(Fd(m_fd), out.data() + got, max - got, static_cast<off_t>(offset + got));
    });
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

std::optional<FileFailure> LockedFile::CutTo(std::uint64_t size) {
  if (RetryInterrupted([&] { return ::ftruncate(Fd(m_fd), static_cast<off_t>(size)); }) != 0) {
    return FailureOf(m_path, errno);
  }
  m_end = size;
  return std::nullopt;
}

std::optional<FileFailure> LockedFile::Append(std::string_view bytes) {
  const ssize_t n = RetryInterrupted(
      [&] { return ::pwrite(Fd(m_fd), bytes.data(), bytes.size(), static_cast<off_t>(m_end)); });
  if (n >= 0 && static_cast<std::size_t>(n) == bytes.size()) {
    m_end += bytes.size();
    return std::nullopt;
  }
  // A short write means the disk filled up part way.
  const int error = n < 0 ? errno : ENOSPC;
  (void)::ftruncate(Fd(m_fd), static_cast<off_t>(m_end));
  return FailureOf(m_path, error);
}

void LockedFile::RemoveAndClose() {
  if (m_fd >= 0 && SameFile(Fd(m_fd), m_path)) ::unlink(m_path.c_str());
  Close();
}

void LockedFile::Close() {
  if (m_fd >= 0) ::close(Fd(std::exchange(m_fd, -1)));
}

bool IsHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

void RemoveUnheldFiles(const std::filesystem::path& folder,
                       const std::function<bool(const std::string& name)>& matches) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!matches(name)) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        SameFile(fd, entry.path())) {
      ::unlink(entry.path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace brisvane
