// The Windows edition's locked files. The lock is a byte-range lock far past
// any real file size: Windows byte-range locks are binding for every other
// handle, so a lock on the data would keep the program's own downloads out
// of its scratch file. The far byte is what another holder asks for; the data
// stays shared, as with the advisory locks on Linux.
#include "platform/LockedFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/WideText.h"

namespace brisvane {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;  // byte 0x7FFFFFFF'00000000

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t AsValue(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

FileProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return FileProblem::MissingFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileProblem::NoPermission;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileProblem::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return FileProblem::DiskFull;
    default:
      return FileProblem::Other;
  }
}

std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring_view w(text ? text : L"", n);
  while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' '))
    w.remove_suffix(1);
  std::string message = w.empty() ? "error " + std::to_string(error) : WideToUtf8(w);
  LocalFree(text);
  return message;
}

// The C runtime's number for a cause, so callers that speak errno (the body
// of a download) name the same problem.
int ErrnoOf(FileProblem problem) {
  switch (problem) {
    case FileProblem::MissingFolder:
      return ENOENT;
    case FileProblem::NoPermission:
      return EACCES;
    case FileProblem::InUse:
      return EEXIST;
    case FileProblem::DiskFull:
      return ENOSPC;
    case FileProblem::NotAFile:  // named by the open itself, with no system code
    case FileProblem::Other:
      break;
  }
  return EIO;
}

FileFailure FailureOfCode(const std::filesystem::path& path, DWORD error) {
  const FileProblem problem = ProblemOf(error);
  return FileFailure{problem, path, SystemText(error), ErrnoOf(problem)};
}

[[noreturn]] void Fail(const std::filesystem::path& path, DWORD error) {
  throw FileError(FailureOfCode(path, error));
}

bool TakeLock(HANDLE h, bool wait) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

bool SeekTo(HANDLE h, std::uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

bool CutHandle(HANDLE h, std::uint64_t size) { return SeekTo(h, size) && SetEndOfFile(h) != 0; }

// True when path still names the file open as h, itself and not through a link.
bool SameFile(HANDLE h, const std::filesystem::path& path) {
  const HANDLE named =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  const bool same = GetFileInformationByHandle(h, &a) && GetFileInformationByHandle(named, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow &&
                    (b.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  CloseHandle(named);
  return same;
}

}  // namespace

// Files take the rights of the folder they are made in; ownerOnly asks for
// nothing more here.
LockedFile LockedFile::CreateNew(const std::filesystem::path& path, bool /*ownerOnly*/) {
  // CREATE_NEW on the name itself (not what a planted link points at): any
  // entry there, a link included, is an existing file.
  const HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(path, GetLastError());
  LockedFile file(AsValue(h), path, 0);
  // A clean-up elsewhere may hold it for a moment; it removes only files it
  // could lock, so once locked here the name is checked to be still ours.
  if (!TakeLock(h, true)) Fail(path, GetLastError());
  if (!SameFile(h, path)) Fail(path, ERROR_FILE_EXISTS);
  return file;
}

LockedFile LockedFile::OpenExisting(const std::filesystem::path& path) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(path, GetLastError());
  LockedFile file(AsValue(h), path, 0);
  // A device or a pipe at the name is never written into.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    file.Close();
    throw FileError(FileFailure{FileProblem::NotAFile, path, "not a file", 0});
  }
  if (!TakeLock(h, false)) Fail(path, GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) Fail(path, GetLastError());
  file.m_end = static_cast<std::uint64_t>(size.QuadPart);
  return file;
}

std::string LockedFile::Read(std::uint64_t offset, std::size_t max) const {
  std::string out(max, '\0');
  std::size_t got = 0;
  while (got < max) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + got;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(max - got, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(AsHandle(m_fd), out.data() + got, ask, &n, &at) || n == 0) break;
    got += n;
  }
  out.resize(got);
  return out;
}

std::optional<FileFailure> LockedFile::CutTo(std::uint64_t size) {
  if (!CutHandle(AsHandle(m_fd), size)) return FailureOfCode(m_path, GetLastError());
  m_end = size;
  return std::nullopt;
}

std::optional<FileFailure> LockedFile::Append(std::string_view bytes) {
  const HANDLE h = AsHandle(m_fd);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(m_end);
  at.OffsetHigh = static_cast<DWORD>(m_end >> 32);
  DWORD written = 0;
  const bool ok = bytes.size() <= MAXDWORD &&
                  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at) != 0;
  if (ok && written == bytes.size()) {
    m_end += bytes.size();
    return std::nullopt;
  }
  // A short write means the disk filled up part way.
  const DWORD error = ok ? ERROR_DISK_FULL : GetLastError();
  CutHandle(h, m_end);
  return FailureOfCode(m_path, error);
}

void LockedFile::RemoveAndClose() {
  // The handle shares deletion, so the name can go while it is still open.
  if (m_fd != -1 && SameFile(AsHandle(m_fd), m_path)) DeleteFileW(m_path.c_str());
  Close();
}

void LockedFile::Close() {
  if (m_fd != -1) CloseHandle(AsHandle(std::exchange(m_fd, -1)));
}

bool IsHeld(const std::filesystem::path& path) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool held = !TakeLock(h, false);
  CloseHandle(h);
  return held;
}

void RemoveUnheldFiles(const std::filesystem::path& folder,
                       const std::function<bool(const std::string& name)>& matches) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!matches(PathToUtf8(entry.path().filename()))) continue;
    const HANDLE h = CreateFileW(entry.path().c_str(), GENERIC_READ, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plainFile =
        GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile && TakeLock(h, false) && SameFile(h, entry.path()))
      DeleteFileW(entry.path().c_str());
    CloseHandle(h);
  }
}

}  // namespace brisvane
