/*
 * Writes one of three kinds of damaged database file at a path, for tests that expect the
 * reference database to be refused. BrokenDatabaseCases pairs each kind with a readable label so a
 * parameterized test can loop over them. WriteBrokenDatabase turns a kind into bytes on disk,
 * first removing any file already there.
 */
#pragma once
// Database files that open as files but not as the reference database.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "refdata/ReferenceDatabase.h"
#include "refdata/Sqlite.h"

namespace brisvane::test {

enum class BrokenDatabase { Empty, Truncated, TableLess };

struct BrokenDatabaseCase {
  const char* label;
  BrokenDatabase kind;
};

inline const std::vector<BrokenDatabaseCase>& BrokenDatabaseCases() {
  static const std::vector<BrokenDatabaseCase> cases = {
      {"empty", BrokenDatabase::Empty},
      {"cut at 30 %", BrokenDatabase::Truncated},
      {"without the tables", BrokenDatabase::TableLess},
  };
  return cases;
}

inline void WriteBrokenDatabase(const std::filesystem::path& file, BrokenDatabase kind) {
  // Each kind starts from no file; remove returns false without throwing when there is none.
  std::filesystem::remove(file);
  switch (kind) {
    case BrokenDatabase::Empty:
      // The temporary ofstream creates the file and closes it at once, leaving zero bytes.
      std::ofstream(file, std::ios::binary);
      break;
    case BrokenDatabase::TableLess:
      sqlite::Connection(file, sqlite::Connection::Mode::CreateNew)
          .Execute("CREATE TABLE Notes (Text TEXT)");
      break;
    case BrokenDatabase::Truncated: {
      // Enough rows for many pages; the cut keeps the header and the schema.
      std::vector<BrandRow> brands;
      for (int i = 1; i <= 5000; ++i)
        brands.push_back({"ブランド" + std::to_string(i), "B", std::to_string(i)});
      {
        // The inner scope releases db before the file is cut below.
        auto db = ReferenceDatabase::Create(file);
        db->ReplaceTopCategories({{0, "（指定なし）", 0}, {1, "レディース", 1}});
        db->ReplaceBrandTable(brands);
      }
      // Integer division keeps 3/10 of the size, rounded down: for example, 1,000,001 bytes become
      // 300,000.
      std::filesystem::resize_file(file, std::filesystem::file_size(file) * 3 / 10);
      break;
    }
  }
}

}  // namespace brisvane::test
