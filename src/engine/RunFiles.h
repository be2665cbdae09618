#pragma once
// The two files a collection run holds from its start to its end: the CSV
// file the user chose, locked so that no second run writes into it, and the
// run's own scratch file. Opened before the run starts, so a refusal comes
// at once, with a message naming the file and the cause.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ScratchFile.h"
#include "platform/LockedFile.h"

namespace brisvane {

struct RunFiles {
  LockedFile output;  // rows go at output.End()
  ScratchFile scratch;

  // Gives both up: the scratch file is removed, the CSV file unlocked.
  void Close();
};

struct RunFilesOpened {
  std::optional<RunFiles> files;
  std::string message;     // when files is empty: what the user is told
  std::string systemText;  // ... and the system's own words (command line)
};

// Locks output (created when missing), makes the scratch file in dbFolder,
// then cuts output to length 0. Nothing is cut when either step fails.
RunFilesOpened OpenRunFiles(const std::filesystem::path& dbFolder,
                            const std::filesystem::path& output);

}  // namespace brisvane
