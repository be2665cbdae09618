#pragma once
// The file the downloads of one run (or one rebuild) go to and are read back
// from. Every run has its own, under a fresh name in db/, held locked while in
// use, so runs side by side never read each other's answers; it is removed at
// the end, and a clean-up at the next start removes what a crash left behind.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LockedFile.h"

namespace brisvane {

class ScratchFile {
 public:
  // A new scratch file in folder (the data folder's db/), after removing the
  // ones nobody holds any more. Throws FileError when none can be made.
  static ScratchFile InFolder(const std::filesystem::path& folder);
  // A new scratch file at exactly path; throws FileError when anything is there.
  explicit ScratchFile(const std::filesystem::path& path);

  ScratchFile(ScratchFile&&) noexcept = default;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ~ScratchFile();

  const std::filesystem::path& Path() const { return m_file.Path(); }
  // The part of its name that is this run's alone (letters and digits); other
  // files of the run (partial photos) carry it, so they are known as its own.
  std::string Token() const;
  // Emptied before each download, so a failed request can never be read as
  // the answer to a later one.
  void Clear() const;
  // The file's lines (ends: CR LF, LF or CR); empty when the file is empty.
  std::vector<std::string> Lines() const;
  // The first line, or nothing when the file is empty.
  std::optional<std::string> FirstLine() const;
  // Removes the file now rather than at destruction.
  void Remove() { m_file.RemoveAndClose(); }

 private:
  explicit ScratchFile(LockedFile file) : m_file(std::move(file)) {}

  // Mutable: emptying the file changes no state of this object.
  mutable LockedFile m_file;
};

// True for the names scratch files get (and the one fixed name older versions used).
bool IsScratchFileName(const std::string& name);

// 16 random hexadecimal digits, for names nobody else picks.
std::string RandomToken();

}  // namespace brisvane
