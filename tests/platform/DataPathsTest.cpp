// Which folder holds db/: the program's own (build folder, copied folder) or,
// installed, the user's data folder seeded with the shipped database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/DataPaths.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

// Seeded copies are compared against these bytes to show the copy is exact.
constexpr const char* kShipped = "shipped database bytes";

// Creates the parent folders first, so callers can name files in folders that do not exist yet.
void WriteAll(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A prefix as a package installs it: bin/ without db/, share/brisvane/bv_data.db,
// both read-only (a root run can still write them, so the choice must not
// depend on that).
struct InstalledPrefix {
  test::TempDir dir;
  fs::path bin = dir / "usr/bin";
  fs::path home = dir / "home/.local/share";

  // A read-only bin and database imitate a package install; the destructor makes bin writable
  // again so the temporary folder can be removed.
  InstalledPrefix() {
    fs::create_directories(bin);
    WriteAll(dir / "usr/share/brisvane/bv_data.db", kShipped);
    fs::permissions(dir / "usr/share/brisvane/bv_data.db", fs::perms(0444));
    fs::permissions(bin, fs::perms(0555));
  }
  ~InstalledPrefix() { fs::permissions(bin, fs::perms(0755)); }
};

// Outside an install, the program folder stays the root whether or not db/ sits beside it or a
// shipped database exists in share/, and the user data home is never created.
TEST(DataPaths, ProgramFolderStaysTheDataFolderOutsideAnInstall) {
  struct Case {
    const char* name;
    bool dbBeside;
    bool shipped;
  };
  for (const Case c :
       {Case{"build folder", true, false}, Case{"db/ beside and shipped", true, true},
        Case{"bare copy", false, false}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    if (c.dbBeside) fs::create_directories(bin / "db");
    if (c.shipped) WriteAll(dir / "share/brisvane/bv_data.db", kShipped);

    const DataPaths paths = DataPaths::ForProgramIn(bin, dir / "home");
    EXPECT_EQ(paths.root, bin);
    EXPECT_FALSE(fs::exists(dir / "home"));
  }
}

// Installed, the root moves to home/brisvane. The shipped database is copied as the db folder's
// only entry and is writable by its owner, while nothing is added beside the program.
TEST(DataPaths, InstalledProgramSeedsTheUserDataFolderOnce) {
  InstalledPrefix prefix;
  const DataPaths paths = DataPaths::ForProgramIn(prefix.bin, prefix.home);
  EXPECT_EQ(paths.root, prefix.home / "brisvane");
  EXPECT_EQ(ReadBytes(paths.DatabaseFile()), kShipped);
  EXPECT_NE(fs::status(paths.DatabaseFile()).permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(paths.DbFolder()), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(prefix.bin / "db"));

  // A later start keeps the user's own (rebuilt) database.
  WriteAll(paths.DatabaseFile(), "rebuilt");
  EXPECT_EQ(DataPaths::ForProgramIn(prefix.bin, prefix.home).root, prefix.home / "brisvane");
  EXPECT_EQ(ReadBytes(paths.DatabaseFile()), "rebuilt");
}

// A plain file in place of the data home still yields the usual root, but no database, and
// seedProblem starts with "could not copy ".
TEST(DataPaths, SeedThatCannotBeWrittenLeavesNoDatabase) {
  InstalledPrefix prefix;
  WriteAll(prefix.home, "a file where the data home should be");
  const DataPaths paths = DataPaths::ForProgramIn(prefix.bin, prefix.home);
  EXPECT_EQ(paths.root, prefix.home / "brisvane");
  EXPECT_FALSE(fs::exists(paths.DatabaseFile()));
  EXPECT_EQ(paths.seedProblem.rfind("could not copy ", 0), 0u) << paths.seedProblem;
}

// The test sets the process environment. An absolute XDG_DATA_HOME wins, while a relative one is
// ignored like an unset one, giving HOME/.local/share.
TEST(DataPaths, UserDataHomeFollowsXdgDataHome) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_DATA_HOME", "/data/someone", 1);
  EXPECT_EQ(UserDataHome(), fs::path("/data/someone"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(UserDataHome(), fs::path("/home/someone/.local/share"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(UserDataHome(), fs::path("/home/someone/.local/share"));
}

}  // namespace
}  // namespace brisvane
