#pragma once
// Which files a command may write besides the CSV file: the report page, the
// log and the workbook never land on the run's CSV file or on each other, and
// never replace a file some other program wrote. Checked before any request.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

// The files one run writes; report and workbook when asked for.
struct RunOutputFiles {
  std::filesystem::path csv;
  std::filesystem::path log;
  std::optional<std::filesystem::path> workbook;
  std::optional<std::filesystem::path> report;
  // The labels a log's first line may begin with (see IsRunLogHead).
  std::vector<std::string> logLabels;
};

// The refusal (one message naming the files) when a file the run would write
// is the CSV file or another of its files, or an existing file that is not
// the program's own of its kind (or no regular file at all); nothing when the
// run may write them all. who: "brisvane-cli collect", or empty (the window):
// each message starts with it.
std::optional<std::string> RunOutputRefusal(std::string_view who, const RunOutputFiles& files);

// The same for a workbook written on its own (to-xlsx): never over the CSV
// file it is made from, never over a file that is no workbook.
std::optional<std::string> WorkbookOutputRefusal(std::string_view who,
                                                 const std::filesystem::path& csv,
                                                 const std::filesystem::path& workbook);

}  // namespace brisvane
