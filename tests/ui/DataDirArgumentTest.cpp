/*
 * Checks how the data folder is picked from the command line. DataDirArgument finds the --data-dir
 * value in either of its forms, and ChooseDataFolder refuses a named folder until a db subfolder
 * exists inside it.
 */
#include "ui/DataDirArgument.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace brisvane {
namespace {

using Args = std::vector<std::filesystem::path>;

TEST(DataDirArgument, TakesEitherFormAndLeavesOtherArgumentsAlone) {
  struct Case {
    const char* label;
    Args args;
    std::optional<std::filesystem::path> expected;
  };
  // Reading starts after the program name, only the exact option name matches, the first
  // occurrence wins, and a joined empty value gives an empty path instead of no value.
  const Case cases[] = {
      {"none", {"brisvane"}, std::nullopt},
      {"separate value", {"brisvane", "-style", "fusion", "--data-dir", "d 1"}, "d 1"},
      {"joined value", {"brisvane", "--data-dir=d2"}, "d2"},
      {"the first one counts", {"brisvane", "--data-dir=a", "--data-dir", "b"}, "a"},
      {"no value after it", {"brisvane", "--data-dir"}, std::nullopt},
      {"an empty joined value (refused as no folder)", {"brisvane", "--data-dir="}, ""},
      {"another option that starts alike", {"brisvane", "--data-directory", "x"}, std::nullopt},
      {"the program's own name is not read", {"--data-dir", "x"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataDirArgument(c.args), c.expected) << c.label;
  }
}

TEST(DataDirArgument, ANamedFolderWithoutDbIsRefusedAndOneWithItIsUsed) {
  test::TempDir dir;
  const DataFolderChoice missing = ChooseDataFolder({"brisvane", "--data-dir", dir.Path()});
  EXPECT_TRUE(missing.refusal.has_value());

  // The same folder is chosen twice, so creating db between the calls is the only change that
  // turns the refusal into a usable choice.
  std::filesystem::create_directory(dir.Path() / "db");
  const DataFolderChoice usable = ChooseDataFolder({"brisvane", "--data-dir", dir.Path()});
  EXPECT_FALSE(usable.refusal.has_value());
  EXPECT_EQ(usable.paths.DbFolder(), dir.Path() / "db");
}

}  // namespace
}  // namespace brisvane
