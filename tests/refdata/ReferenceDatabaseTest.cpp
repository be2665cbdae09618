// The reference database on real SQLite files: its statements, the default
// content and the all-or-nothing replacement of the rebuilt tables.
#include <gtest/gtest.h>

#include "TableDump.h"
#include "RowPrinters.h"

#include <fstream>
#include <functional>

#include "support/BrokenDatabase.h"
#include "support/FileBytes.h"

#include "support/TempDir.h"
#include "platform/PathText.h"
#include "refdata/DefaultContent.h"
#include "refdata/ReferenceDatabase.h"
#include "refdata/Sqlite.h"

namespace brisvane {
namespace {

using test::TempDir;

// Kept apart from the typed ASCII apostrophe so the cases can show that a lookup treats the two
// alike.
const std::string kApostrophe = "\xE2\x80\x99";  // ’

// Each test gets a new database file in its own temporary folder. It holds 3 top categories, 4
// second-level categories (one with no children), 4 third-level categories and 5 brands. The
// counts checked further down follow from these rows.
class SmallDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    m_file = m_dir.Path() / "bv_data.db";
    m_db = ReferenceDatabase::Create(m_file);
    // Id 0 is a real row, so ReadTopCategoryCode(0) gives "0" rather than nullopt.
    m_db->ReplaceTopCategories({{0, "（指定なし）", 0}, {1, "レディース", 1}, {2, "メンズ", 2}});
    // A second-level row is {top id, own id, name, code, children}, and each child is {id, name,
    // code}. The jacket row has no children, and the tree query must still list it.
    m_db->ReplaceCategoryTables({
        {1, 1, "トップス", 11, {{1, "Tシャツ", 119}, {2, "シャツ", 121}}},
        {1, 2, "ジャケット", 12, {}},
        {1, 3, "スカート", 14, {{1, "ミニスカート", 161}}},
        {2, 1, "トップス", 30, {{1, "ポロシャツ", 301}}},
    });
    // One name is stored with the typographic apostrophe and one with no apostrophe at all. The
    // last row has an empty SubName, so input with only quotes must not match it.
    m_db->ReplaceBrandTable({
        {"アークテリクス", "ARC" + kApostrophe + "TERYX", "26"},
        {"アーカー", "AHKAH", "24"},
        {"ア ベイシング エイプ", "A BATHING APE", "100"},
        {"リーバイス", "Levis", "300"},
        {"ノーサブ", "", "400"},
    });
  }

  // Members are destroyed in reverse order, so m_db closes the file before m_dir removes the
  // folder.
  TempDir m_dir;
  std::filesystem::path m_file;
  std::unique_ptr<ReferenceDatabase> m_db;
};

// An empty expected code means no match; the label names the rule each case checks.
TEST_F(SmallDatabase, BrandLookupByTable) {
  struct Case {
    const char* label;
    std::string text;
    std::string code;
  } cases[] = {
      {"blank text", "   ", ""},
      {"empty text", "", ""},
      {"only quotes: nothing left to look for, not the empty SubName", "'\"'", ""},
      {"name", "アーカー", "24"},
      {"SubName", "AHKAH", "24"},
      {"trimmed, control characters too", "\t AHKAH \r\n", "24"},
      {"letter case of the engine's NOCASE", "ahkah", "24"},
      {"full-width spaces become ASCII spaces", "ア\xE3\x80\x80ベイシング\xE3\x80\x80エイプ",
       "100"},
      {"full-width space at the end is trimmed", "AHKAH\xE3\x80\x80", "24"},
      {"typed apostrophe finds the stored ’", "ARC'TERYX", "26"},
      {"apostrophe removed: matches a name stored without", "Levi's", "300"},
      {"double quotes removed", "\"AHKAH\"", "24"},
      {"stored typographic apostrophe typed as such", "ARC" + kApostrophe + "TERYX", "26"},
      {"injection text matches nothing", "' OR '1'='1", ""},
      {"injection text with a comment", "x') OR (1=1) --", ""},
      {"unknown", "NIKE", ""},
  };
  // Together the cases show how the input is changed before matching. Spaces, control characters
  // and full-width spaces are trimmed at the ends, and full-width spaces inside become ASCII
  // spaces. Double quotes are dropped. A typed apostrophe matches both a stored ’ and a name
  // stored without one.
  for (const auto& c : cases) {
    EXPECT_EQ(m_db->LookupBrandCode(c.text), c.code) << c.label;
  }
}

// A second-level category with no children gives one row, with an empty third-level name and code.
TEST_F(SmallDatabase, TreeQueryListsChildlessCategoryOnceWithEmptyThirdLevel) {
  std::vector<CategoryTreeRow> expected = {
      {"トップス", "Tシャツ", "11", "119"},
      {"トップス", "シャツ", "11", "121"},
      {"ジャケット", "", "12", ""},
      {"スカート", "ミニスカート", "14", "161"},
  };
  EXPECT_EQ(m_db->CategoryTreeRows(1), expected);
  EXPECT_EQ(m_db->CategoryTreeRows(2),
            (std::vector<CategoryTreeRow>{{"トップス", "ポロシャツ", "30", "301"}}));
  // Top id 0 has a row but no second-level categories, and -1 has no row at all; both give an
  // empty list.
  EXPECT_TRUE(m_db->CategoryTreeRows(0).empty());
  EXPECT_TRUE(m_db->CategoryTreeRows(-1).empty());
}

// Names come back in id order 0 to 2, and the code of id 3 is nullopt because no row has that id.
TEST_F(SmallDatabase, TopCategoryCodeAndNames) {
  EXPECT_EQ(m_db->TopCategoryNames(),
            (std::vector<std::string>{"（指定なし）", "レディース", "メンズ"}));
  EXPECT_EQ(m_db->ReadTopCategoryCode(2), "2");
  EXPECT_EQ(m_db->ReadTopCategoryCode(0), "0");
  EXPECT_EQ(m_db->ReadTopCategoryCode(3), std::nullopt);
}

// The callback runs once for each second-level row. It throws on the second call, after the first
// row's data has been handed over. Both tables must still match what was dumped before the call.
TEST_F(SmallDatabase, FailedCategoryReplacementKeepsTheOldRows) {
  auto before2 = Dump(m_file, "T02_Category2");
  auto before3 = Dump(m_file, "T03_Category3");
  int calls = 0;
  EXPECT_THROW(
      m_db->ReplaceCategoryTables({{1, 1, "新", 1, {{1, "新しい子", 2}}}, {1, 2, "新2", 3, {}}},
                                  [&](const Category2Row&) {
                                    // The callback's exception leaves ReplaceCategoryTables as the
                                    // same runtime_error, which is what EXPECT_THROW checks for.
                                    if (++calls == 2) throw std::runtime_error("stop");
                                  }),
      std::runtime_error);
  EXPECT_EQ(Dump(m_file, "T02_Category2"), before2);
  EXPECT_EQ(Dump(m_file, "T03_Category3"), before3);
  // Names with apostrophes are ordinary values.
  m_db->ReplaceCategoryTables({{1, 1, "Men's", 5, {{1, "Kid's", 0}}}});
  // The earlier rows are all gone, and the apostrophes are stored as they were given.
  EXPECT_EQ(Dump(m_file, "T02_Category2"), (std::vector<std::string>{"1|1|Men's|5"}));
  EXPECT_EQ(Dump(m_file, "T03_Category3"), (std::vector<std::string>{"1|1|1|Kid's|0"}));
}

// The counts show the rules for brand rows. A row with an empty code is neither written nor
// rejected (2 written + 1 rejected from 4 rows). A code that is not a number is rejected. A code
// with a leading blank is written as the number.
TEST_F(SmallDatabase, BrandReplacementSkipsRejectedRowsAndKeepsOldRowsWhenNothingIsWritten) {
  std::vector<int> counted;
  std::vector<std::string> rejected;
  auto count = m_db->ReplaceBrandTable(
      {{"ア", "A", "1"},
       {"数えるだけ", "", ""},
       {"悪い", "Bad'\nline", "12abc"},
       {"イ", "I", " 2"}},
      [&](int n) { counted.push_back(n); }, [&](const std::string& s) { rejected.push_back(s); });
  EXPECT_EQ(count.written, 2);
  EXPECT_EQ(count.rejected, 1);
  // The progress callback gets a 1-based number for every input row, whatever happens to that row.
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(rejected.size(), 1u);
  // The rejected row is reported as its INSERT text, with the apostrophe doubled and the newline
  // kept.
  EXPECT_EQ(rejected[0],
            "INSERT INTO T04_Brand (Name, SubName, Code) VALUES ('悪い', 'Bad''\nline', '12abc')");
  EXPECT_EQ(Dump(m_file, "T04_Brand"), (std::vector<std::string>{"ア|A|1", "イ|I|2"}));

  // Nothing writable: the table stays as it was.
  count =
      m_db->ReplaceBrandTable({{"x", "y", ""}, {"z", "w", "abc"}}, {}, [](const std::string&) {});
  // With no row written, the table is not replaced, so the two rows from the first call are still
  // there.
  EXPECT_EQ(count.written, 0);
  EXPECT_EQ(Dump(m_file, "T04_Brand"), (std::vector<std::string>{"ア|A|1", "イ|I|2"}));
}

// For each case a bad state is built first. Open must then throw a DatabaseError with the expected
// problem kind and a message of three lines: the fixed heading, the path and the cause.
TEST(ReferenceDatabaseFile, AFileThatCannotBeUsedIsRefusedAtOpenWithItsCause) {
  TempDir dir;
  const auto file = dir.Path() / "bv_data.db";
  struct Case {
    const char* label;
    std::function<void()> make;
    std::filesystem::path opened;
    DatabaseProblem problem;
    std::string cause;
  } cases[] = {
      {"missing", [] {}, file, DatabaseProblem::Missing, "ファイルがありません。"},
      {"missing folder", [] {}, dir.Path() / "nowhere" / "bv_data.db",
       DatabaseProblem::FolderMissing, "フォルダがありません。"},
      {"not a database", [&] { std::ofstream(file) << std::string(200, 'x'); }, file,
       DatabaseProblem::Broken, "ファイルが壊れているか、DBファイルではありません。"},
      {"a table without a column",
       [&] {
         // This is a real SQLite file, but its table lacks a column, so the cause names the table
         // and the missing column.
         sqlite::Connection(file, sqlite::Connection::Mode::CreateNew)
             .Execute("CREATE TABLE T01_Category1 (ID INTEGER, CT1_Name TEXT)");
       },
       file, DatabaseProblem::NoTables, "必要なテーブルがありません。(T01_Category1.CT1_Code)"},
  };
  // The cases are copied into a vector so the shared broken-database cases can be added to them.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const auto& broken : test::BrokenDatabaseCases()) {
    // The loop variable only lives during the loop, while the lambda is called later, so kind is
    // captured by value.
    all.push_back({broken.label,
                   [&file, kind = broken.kind] { test::WriteBrokenDatabase(file, kind); }, file,
                   broken.kind == test::BrokenDatabase::TableLess ? DatabaseProblem::NoTables
                                                                  : DatabaseProblem::Broken,
                   broken.kind == test::BrokenDatabase::TableLess
                       ? "必要なテーブルがありません。(T01_Category1)"
                       : "ファイルが壊れているか、DBファイルではありません。"});
  }
  for (const auto& c : all) {
    SCOPED_TRACE(c.label);
    // The previous case's file is removed so it cannot carry over; removing a missing file is not
    // an error.
    std::filesystem::remove(file);
    c.make();
    // The file's bytes before Open, or an empty string if it does not exist.
    const auto before =
        std::filesystem::exists(c.opened) ? test::ReadBytes(c.opened) : std::string();
    try {
      ReferenceDatabase::Open(c.opened);
      ADD_FAILURE() << "opened";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.Problem(), c.problem);
      EXPECT_EQ(e.what(), "DBファイルを使用できません。\n" + c.opened.string() + "\n" + c.cause);
    }
    // Refused before anything was written: no new file, no journal.
    EXPECT_EQ(std::filesystem::exists(c.opened) ? test::ReadBytes(c.opened) : std::string(),
              before);
    EXPECT_FALSE(std::filesystem::exists(c.opened.string() + "-wal"));
  }
}

// The other connection takes the write lock first, so ReplaceBrandTable must end with InUse. After
// the rollback the five fixture brands show that nothing was replaced.
TEST_F(SmallDatabase, AWriteWhileAnotherProgramHoldsTheFileNamesIt) {
  sqlite::Connection other(m_file, sqlite::Connection::Mode::OpenExisting);
  other.Execute("BEGIN IMMEDIATE");
  try {
    m_db->ReplaceBrandTable({{"ア", "A", "1"}});  // waits out the busy time-out
    ADD_FAILURE() << "written";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Problem(), DatabaseProblem::InUse);
    EXPECT_EQ(e.what(), "DBファイルを使用できません。\n" + m_file.string() +
                            "\n他のプログラムが使用中です。");
  }
  other.Execute("ROLLBACK");
  EXPECT_EQ(m_db->RowCount(ReferenceTable::Brands), 5);
}

// Third-level rows are 2 + 0 + 1 + 1 = 4, from the fixture.
TEST_F(SmallDatabase, RowCountsOfEveryTable) {
  EXPECT_EQ(m_db->RowCount(ReferenceTable::TopCategories), 3);
  EXPECT_EQ(m_db->RowCount(ReferenceTable::Categories2), 4);
  EXPECT_EQ(m_db->RowCount(ReferenceTable::Categories3), 4);
  EXPECT_EQ(m_db->RowCount(ReferenceTable::Brands), 5);
}

// The journal mode is read with the raw SQLite API, so no code of the database class takes part in
// the check.
TEST(ReferenceDatabaseFile, EveryOpenUsesWalWithNormalSync) {
  TempDir dir;
  auto file = dir.Path() / "bv_data.db";
  // reset() closes the database at once, so the raw connection opens a file that no other
  // connection of this test holds.
  ReferenceDatabase::Create(file).reset();
  // The journal mode is kept in the file; synchronous belongs to a connection.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(PathToUtf8(file).c_str(), &raw), SQLITE_OK);
  // query is declared after plain, so the statement is finalized before the connection is closed,
  // on every ASSERT return too.
  std::unique_ptr<sqlite3, sqlite::ConnectionCloser> plain(raw);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  std::unique_ptr<sqlite3_stmt, sqlite::StatementFinalizer> query(stmt);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");

  sqlite::Connection connection(file, sqlite::Connection::Mode::OpenExisting);
  auto sync = connection.Prepare("PRAGMA synchronous");
  ASSERT_TRUE(sync.Step());
  EXPECT_EQ(sync.Text(0), "1");  // NORMAL
}

TEST(DefaultContent, SeedGivesTheTablesInPageOrder) {
  TempDir dir;
  auto file = dir.Path() / "db" / "bv_data.db";
  std::filesystem::create_directories(file.parent_path());
  BuildDefaultDatabase(file, BRISVANE_SEED_DIR);
  auto db = ReferenceDatabase::Open(file);

  auto names = db->TopCategoryNames();
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names[0], "（指定なし）");
  EXPECT_EQ(names[1], "レディース");
  EXPECT_EQ(names[6], "おもちゃ・ホビー・グッズ");
  EXPECT_EQ(names[13], "その他");
  EXPECT_EQ(db->ReadTopCategoryCode(0), "0");
  EXPECT_EQ(db->ReadTopCategoryCode(6), "1328");
  EXPECT_EQ(db->ReadTopCategoryCode(13), "10");

  auto t02 = Dump(file, "T02_Category2");
  auto t03 = Dump(file, "T03_Category3");
  EXPECT_EQ(t02.size(), 144u);
  EXPECT_EQ(t03.size(), 1167u);
  EXPECT_EQ(t02.front(), "1|1|トップス|11");
  EXPECT_EQ(t03.front(), "1|1|1|Tシャツ/カットソー(半袖/袖なし)|119");
  int childless = 0;
  std::size_t treeRows = 0;
  // Each of the 13 top ids from 1 up lists one row per third-level category plus one row per
  // childless second-level category, so 1167 + 7 rows in all.
  for (int top = 1; top <= 13; ++top) {
    for (const auto& row : db->CategoryTreeRows(top)) {
      ++treeRows;
      if (row.ct3Name.empty()) ++childless;
    }
  }
  EXPECT_EQ(childless, 7);
  EXPECT_EQ(treeRows, 1167u + 7u);

  auto brands = Dump(file, "T04_Brand");
  // Dump orders by rowid, so front() is the first brand that was inserted.
  EXPECT_EQ(brands.size(), 16940u);
  EXPECT_EQ(brands.front(), "アー ヴェ ヴェ|a.v.v|23");
  EXPECT_EQ(db->LookupBrandCode("ARC" + kApostrophe + "TERYX"), "26");
  EXPECT_EQ(db->LookupBrandCode("アークテリクス"), "26");
}

}  // namespace
}  // namespace brisvane
