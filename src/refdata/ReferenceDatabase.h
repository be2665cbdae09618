#pragma once
// The reference database db/bv_data.db: the category tree and the brand list.
// Used only on the thread that opened it (the window thread, or the CLI).
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of the tree query: a second-level category and one of its
// third-level categories (both third-level texts empty when it has none).
struct CategoryTreeRow {
  std::string ct2Name;
  std::string ct3Name;
  std::string ct2Code;
  std::string ct3Code;
};

class ReferenceDatabase {
 public:
  // Opens an existing file (WAL journal, synchronous=NORMAL). Throws
  // DatabaseError when it cannot be opened.
  static std::unique_ptr<ReferenceDatabase> Open(const std::filesystem::path& file);
  virtual ~ReferenceDatabase() = default;

  // CT1_Name of every T01_Category1 row, ordered by ID (row 0 first).
  virtual std::vector<std::string> TopCategoryNames() = 0;
  // The tree query for a top-category position, in its order.
  virtual std::vector<CategoryTreeRow> CategoryTreeRows(int topPosition) = 0;
  // CT1_Code of the row with that ID; nothing when there is no such row.
  virtual std::optional<std::string> ReadTopCategoryCode(int topPosition) = 0;
  // The brand box's text to a brand code; empty when no row matches.
  virtual std::string LookupBrandCode(std::string_view brandText) = 0;
};

}  // namespace brisvane
