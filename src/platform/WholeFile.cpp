/*
 * Writes bytes to a sibling named path plus ".part", held open as a LockedFile, and renames it
 * over path only after every byte is written; a failed write or rename removes the partial file
 * and returns the failure.
 */
#include "platform/WholeFile.h"

#include <system_error>

namespace brisvane {

std::filesystem::path PartialPathOf(const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial += ".part";
  return partial;
}

std::optional<FileFailure> WriteWholeFile(const std::filesystem::path& path,
                                          std::string_view bytes) {
  const std::filesystem::path partial = PartialPathOf(path);
  LockedFile file;
  // At most two tries: a partial file that is a regular file nobody holds is removed once, and any
  // second failure is returned as it is.
  for (int attempt = 0; !file.IsOpen(); ++attempt) {
    try {
      file = LockedFile::CreateNew(partial, false);
    } catch (const FileError& e) {
      std::error_code ec;
      // What a crashed writer left; a living one holds its file.
      if (attempt > 0 || e.Failure().problem != FileProblem::InUse || IsHeld(partial) ||
          !std::filesystem::is_regular_file(std::filesystem::symlink_status(partial, ec)) ||
          !std::filesystem::remove(partial, ec)) {
        return e.Failure();
      }
    }
  }
  if (auto failure = file.Append(bytes)) {
    file.RemoveAndClose();
    return failure;
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    file.RemoveAndClose();
    return FailureOf(path, ec.default_error_condition().value());
  }
  file.Close();
  return std::nullopt;
}

}  // namespace brisvane
