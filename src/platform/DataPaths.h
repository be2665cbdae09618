#pragma once
// Where the program keeps its files: a folder holding db/ (by default the
// folder of the executable).
#include <filesystem>

namespace brisvane {

std::filesystem::path ProgramFolder();

struct DataPaths {
  std::filesystem::path root;

  std::filesystem::path DbFolder() const { return root / "db"; }
  std::filesystem::path SettingsFile() const { return DbFolder() / "bv.ini"; }
  std::filesystem::path DatabaseFile() const { return DbFolder() / "bv_data.db"; }
  std::filesystem::path ServiceFile() const { return DbFolder() / "service.ini"; }

  static DataPaths Beside(const std::filesystem::path& folder) { return DataPaths{folder}; }
  static DataPaths OfProgram() { return DataPaths{ProgramFolder()}; }
};

}  // namespace brisvane
