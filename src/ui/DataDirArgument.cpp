/*
 * Finds a --data-dir option among the program's arguments. It turns the result into the data paths
 * the window works with, adding a refusal text when the named folder cannot be used.
 */
#include "ui/DataDirArgument.h"

#include "run/StartChecks.h"

namespace brisvane {

std::optional<std::filesystem::path> DataDirArgument(
    const std::vector<std::filesystem::path>& arguments) {
  using Text = std::filesystem::path::string_type;
  const Text option = std::filesystem::path("--data-dir").native();
  const Text withValue = std::filesystem::path("--data-dir=").native();
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const Text& arg = arguments[i].native();
    // A --data-dir with nothing after it falls through both tests and is skipped; the first usable
    // match wins.
    if (arg == option && i + 1 < arguments.size()) return arguments[i + 1];
    if (arg.size() > option.size() && arg.starts_with(withValue)) {
      return std::filesystem::path(arg.substr(withValue.size()));
    }
  }
  return std::nullopt;
}

DataFolderChoice ChooseDataFolder(const std::vector<std::filesystem::path>& arguments) {
  const auto dataDir = DataDirArgument(arguments);
  if (!dataDir) return {DataPaths::OfProgram(), std::nullopt};
  return {DataPaths::Beside(*dataDir), DataFolderRefusal(*dataDir)};
}

}  // namespace brisvane
