#pragma once
// The data folder a window program works in: the program's own
// (DataPaths::OfProgram) unless --data-dir names another. Both editions read
// their command line into paths and ask here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataPaths.h"

namespace brisvane {

struct DataFolderChoice {
  DataPaths paths;
  // Why a named folder cannot be used (it must exist with its db/: never
  // made, never left for the built-in hosts); the program shows it and
  // leaves with exit code 2.
  std::optional<std::string> refusal;
};

// --data-dir DIR or --data-dir=DIR; every other argument is left alone.
// arguments[0] is the program.
std::optional<std::filesystem::path> DataDirArgument(
    const std::vector<std::filesystem::path>& arguments);

DataFolderChoice ChooseDataFolder(const std::vector<std::filesystem::path>& arguments);

}  // namespace brisvane
