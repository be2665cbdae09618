#pragma once
// Where the program keeps its files: a folder holding db/.
//
// Run from a build folder or a copied program folder, that is the folder of
// the executable, as it always was. Installed (a shipped database in
// ../share/brisvane/ beside the program's folder and no db/ in it), it is the
// user's $XDG_DATA_HOME/brisvane, whose db/ gets a copy of the shipped
// database on first start. The choice goes by that layout, not by asking
// whether the folder can be written: root may write anywhere, and a root run
// must still not put files into /usr/bin.
#include <filesystem>
#include <string>

namespace brisvane {

std::filesystem::path ProgramFolder();

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::filesystem::path UserDataHome();

struct DataPaths {
  std::filesystem::path root;
  // Why the shipped database could not be copied in at this start, for the
  // front end to name (empty: nothing went wrong).
  std::string seedProblem = {};

  std::filesystem::path DbFolder() const { return root / "db"; }
  std::filesystem::path SettingsFile() const { return DbFolder() / "bv.ini"; }
  std::filesystem::path DatabaseFile() const { return DbFolder() / "bv_data.db"; }
  std::filesystem::path ServiceFile() const { return DbFolder() / "service.ini"; }

  static DataPaths Beside(const std::filesystem::path& folder) { return DataPaths{folder}; }
  // The data folder of a program living in programFolder (see above), seeding
  // it when installed; a seed that fails leaves the database missing, which
  // opening it then reports (and seedProblem says why).
  static DataPaths ForProgramIn(const std::filesystem::path& programFolder,
                                const std::filesystem::path& userDataHome);
  static DataPaths OfProgram() { return ForProgramIn(ProgramFolder(), UserDataHome()); }
};

}  // namespace brisvane
