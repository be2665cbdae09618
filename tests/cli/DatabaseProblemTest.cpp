// Every command on a reference database it cannot use: a message that names
// the file and the cause, exit 2, the file untouched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/BrokenDatabase.h"
#include "support/CliRunner.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace brisvane::test {
namespace {

// Entries that end in a space are `collect` commands whose `--out` still needs a path; `Command`
// fills it in. The list takes in both `collect` by top category and `collect` by brand.
const char* const kCommands[] = {
    "categories",     "categories --top 1",     "rebuild-categories",
    "rebuild-brands", "collect --top 1 --out ", "collect --brand アーカー --out ",
};

std::string Command(const char* command, const TempDir& dir) {
  std::string text = command;
  // A trailing space marks a missing output path. For example, "collect --top 1 --out " becomes
  // "collect --top 1 --out <dir>/out.csv --data-dir <dir>".
  if (text.back() == ' ') text += (dir / "out.csv").string();  // collect's output file
  return text + " --data-dir " + dir.Path().string();
}

TEST(DatabaseProblem, EveryCommandEndsWithTheCauseAndExitTwo) {
  TempDir dir;
  const auto file = dir / "db" / "bv_data.db";
  std::filesystem::create_directories(file.parent_path());
  // Each broken case rewrites the same database path. So its bytes are read again right after
  // writing, and every command is checked against that copy.
  for (const auto& broken : BrokenDatabaseCases()) {
    WriteBrokenDatabase(file, broken.kind);
    const std::string bytes = ReadBytes(file);
    // The table-less kind expects a cause naming the missing table; every other kind expects the
    // corrupt-or-not-a-database cause.
    const std::string cause = broken.kind == BrokenDatabase::TableLess
                                  ? "必要なテーブルがありません。(T01_Category1)"
                                  : "ファイルが壊れているか、DBファイルではありません。";
    for (const char* command : kCommands) {
      SCOPED_TRACE(std::string(broken.label) + ": " + command);
      CliRun run = RunCli(BRISVANE_CLI, Command(command, dir), true);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.lines,
                (std::vector<std::string>{"DBファイルを使用できません。", file.string(), cause}));
      EXPECT_EQ(ReadBytes(file), bytes);
      // The output file must not exist afterwards, so `collect` has to stop before it creates its
      // CSV.
      EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
    }
  }
}

// Root may write anywhere; the commands then run as nobody.
std::string AsUnprivileged() {
  // The prefix runs the command with user and group 65534 and no extra groups, so the owner
  // permission bits below apply to it.
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

TEST(DatabaseProblem, ReadOnlyDataFolderNamesTheJournal) {
  TempDir dir;
  const auto db = dir / "db";
  const auto file = db / "bv_data.db";
  std::filesystem::create_directories(db);
  {
    auto made = ReferenceDatabase::Create(file);
    made->ReplaceTopCategories({{0, "（指定なし）", 0}, {1, "レディース", 1}});
  }
  // Under root the folders and file go to user 65534, the same user the commands run as, so
  // removing the owner's write bit really denies them.
  if (::geteuid() == 0) {
    for (const auto& path : {dir.Path(), db, file})
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  std::filesystem::permissions(
      dir.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                      std::filesystem::perms::others_exec);
  // Only the folder loses write permission; the database file stays writable. The failure expected
  // is therefore the journal that cannot be created beside it.
  std::filesystem::permissions(db,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  for (const char* command : {"categories", "rebuild-categories"}) {
    SCOPED_TRACE(command);
    CliRun run = RunCli(AsUnprivileged() + BRISVANE_CLI, Command(command, dir), true);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{
                  "DBファイルを使用できません。", file.string(),
                  "フォルダに書き込む権限がないため、ジャーナルファイルを作成できません。"}));
  }
  // Owner write goes back on the folder so the temporary directory can delete the file inside it
  // when the test ends.
  std::filesystem::permissions(db, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace brisvane::test
