#pragma once
// What every brisvane-cli command shares: the help layout, --version and
// --data-dir.
#include <optional>
#include <string>
#include <string_view>

#include "platform/DataPaths.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace brisvane::cli {

// Usage errors and refused values end a command with this code.
inline constexpr int kExitUsage = 2;

// The help layout (each option's default) and --version on the main command.
void SetUpCommandLine(CLI::App& app);

// A command under the main one; its unknown words are left for
// UnexpectedWordsMessage to name.
CLI::App* AddCommand(CLI::App& main, std::string_view name, std::string_view summary);

// The option of command nearest to a mistyped word ("--cuont" → "--count"),
// or empty when none is near.
std::string NearestOption(const CLI::App& command, std::string_view word);

// The message for the first word a parsed command did not know, or empty.
std::string UnexpectedWordsMessage(const CLI::App& command);

// --data-dir DIR: the folder holding db/.
CLI::Option* AddDataDirOption(CLI::App& command, std::string& dataDir);
// The paths under --data-dir, or beside the program when it is empty.
DataPaths DataPathsFor(const std::string& dataDir);
// The refusal of a --data-dir that does not exist or holds no db/ folder
// (never created: a mistyped folder must not start a run elsewhere); nothing
// when it is fine or not given.
std::optional<std::string> DataFolderProblem(const std::string& dataDir);

}  // namespace brisvane::cli
