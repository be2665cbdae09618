#pragma once
// The two files a collection run holds from its start to its end: the CSV
// file the user chose, locked so that no second run writes into it, and the
// run's own scratch file. Opened before the run starts, so a refusal comes
// at once, with a message naming the file and the cause.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "net/ScratchFile.h"
#include "export/CsvFormat.h"
#include "platform/LockedFile.h"
#include "platform/Outcome.h"

namespace brisvane {

struct RunFiles {
  LockedFile output;  // rows go at output.End()
  ScratchFile scratch;
  std::unordered_set<std::string> writtenIds;   // a continued file's items: not requested again
  CsvEncoding encoding = kPlatformCsvEncoding;  // rows are written in it

  // Gives both up: the scratch file is removed, the CSV file unlocked.
  void Close();
};

enum class OutputStart : int {
  Replace,   // the file starts empty
  Continue,  // rows are added to the file's whole rows, in its encoding
};

// Locks output (created when missing) and makes the scratch file in dbFolder.
// Replace then cuts output to length 0; Continue cuts off a last row that is
// not whole and reads which items the file holds (refused when the file is
// not a CSV file of this program in that encoding). Nothing is cut when a
// step fails.
// encoding: the one the user gave, if any. Without one, a continued file
// keeps its own (a byte-order mark: UTF-8, otherwise code page 932) and a new
// or replaced file gets the platform's. A given encoding the continued file
// is not in is refused: one file never mixes two. RunFiles::encoding tells
// the one chosen. A refusal's cause is what the user is told, its system text
// the system's own words (the command line prints them).
Result<RunFiles> OpenRunFiles(const std::filesystem::path& dbFolder,
                              const std::filesystem::path& output,
                              OutputStart start = OutputStart::Replace,
                              std::optional<CsvEncoding> encoding = std::nullopt);

// For an existing output file that another program or run holds: the
// message naming it (asked before anything is asked about the file).
std::optional<std::string> OutputInUseMessage(const std::filesystem::path& output);

// True when path is a file holding at least one row after its header line.
bool OutputHoldsRows(const std::filesystem::path& path);

}  // namespace brisvane
