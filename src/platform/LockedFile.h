#pragma once
// A file the program holds for itself while it works on it: its handle owns
// an exclusive lock, so another run (or another program using locks) sees the
// file as in use. Rows are appended a whole record at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/PathText.h"

namespace brisvane {

// Why a file could not be created, locked or written, as the user is told.
enum class FileProblem {
  MissingFolder,  // the folder it should be in does not exist
  NoPermission,   // not allowed to write there (also a read-only file system)
  InUse,          // another run or program holds it, or a file is already there
  DiskFull,       // no space left (or over a size limit)
  NotAFile,       // a folder, a device, a FIFO or a socket is at the name
  Other,
};

struct FileFailure {
  FileProblem problem = FileProblem::Other;
  std::filesystem::path file;
  std::string systemText;  // the system's own words, for the command line
  int errorNumber = 0;     // the C runtime's number (errno) of the cause, 0 when unknown
};

// The failure a C runtime error number (errno) stands for, at path.
FileFailure FailureOf(const std::filesystem::path& path, int error);

// Thrown by the opening operations; the boundary turns it into a message.
class FileError : public std::runtime_error {
 public:
  explicit FileError(FileFailure failure)
      : std::runtime_error(PathToUtf8(failure.file) + ": " + failure.systemText),
        m_failure(std::move(failure)) {}
  const FileFailure& Failure() const { return m_failure; }

 private:
  FileFailure m_failure;
};

class LockedFile {
 public:
  LockedFile() = default;  // holds nothing
  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // A new file made only when nothing (not even a link) is at path yet;
  // locked before it is handed out. InUse when a file is there. Owner-only
  // for the program's own files; a user's file (a photo) gets the usual
  // rights the user's settings give.
  static LockedFile CreateNew(const std::filesystem::path& path, bool ownerOnly = true);
  // The file at path, created when missing and otherwise left as it is;
  // InUse when another holder has it locked, NotAFile when a folder, a device,
  // a FIFO or a socket is there (never waited on, never written into).
  static LockedFile OpenExisting(const std::filesystem::path& path);

  bool IsOpen() const { return m_fd >= 0; }
  const std::filesystem::path& Path() const { return m_path; }
  // Where the next record goes: the end of the last whole record.
  std::uint64_t End() const { return m_end; }

  // Up to max bytes from offset; empty at the end or on a read error.
  std::string Read(std::uint64_t offset, std::size_t max) const;
  std::string ReadAll() const;
  // Cuts the file to size bytes; the next record goes there.
  std::optional<FileFailure> CutTo(std::uint64_t size);
  // One write of all of bytes at End(). When it fails or falls short the file
  // is cut back, so it never ends in part of a record.
  std::optional<FileFailure> Append(std::string_view bytes);
  // Removes the file's name when it still names this file, then closes it.
  void RemoveAndClose();
  // Closes the file (and so gives up the lock).
  void Close();

 private:
  LockedFile(std::intptr_t fd, std::filesystem::path path, std::uint64_t end)
      : m_fd(fd), m_path(std::move(path)), m_end(end) {}

  // The system's handle: a file descriptor, or on Windows a HANDLE's value
  // (INVALID_HANDLE_VALUE is -1 there too); -1 holds nothing.
  std::intptr_t m_fd = -1;
  std::filesystem::path m_path;
  std::uint64_t m_end = 0;
};

// Whether some holder has the file at path locked right now (a file that is
// not there, or cannot be opened, is held by nobody).
bool IsHeld(const std::filesystem::path& path);

// Removes the files in folder whose name matches and which nobody holds
// locked: what a program that ended without cleaning up left behind. Files
// in use, links and folders are left alone.
void RemoveUnheldFiles(const std::filesystem::path& folder,
                       const std::function<bool(const std::string& name)>& matches);

}  // namespace brisvane
