#pragma once
// The reference database db/bv_data.db: the category tree and the brand list.
// Used only on the thread that opened it (the window thread, or the CLI).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

// Why the database file could not be used, as far as the user can act on it.
enum class DatabaseProblem {
  Missing,         // no such file
  FolderMissing,   // the file's folder does not exist
  NoPermission,    // the file may not be read or written
  FolderReadOnly,  // the folder may not be written: no journal can be made
  InUse,           // another program holds it locked
  Broken,          // empty, cut short or not a database at all
  NoTables,        // a database without the tables (or columns) the program reads
  DiskFull,
  Other,  // anything else: SQLite's own text is given
};

// what() is the message for the user: it names the file and the cause.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DatabaseProblem problem, const std::filesystem::path& file,
                const std::string& detail = {});
  DatabaseProblem Problem() const { return m_problem; }

 private:
  DatabaseProblem m_problem;
};

// One row of the tree query: a second-level category and one of its
// third-level categories (both third-level texts empty when it has none).
struct CategoryTreeRow {
  std::string ct2Name;
  std::string ct3Name;
  std::string ct2Code;
  std::string ct3Code;

  bool operator==(const CategoryTreeRow&) const = default;
};

// A T01_Category1 row (written only when the default database is made).
struct TopCategoryRow {
  int id = 0;
  std::string name;
  long long code = 0;

  bool operator==(const TopCategoryRow&) const = default;
};

// A T03_Category3 row under its parent.
struct Category3Row {
  int ct3Id = 0;
  std::string name;
  long long code = 0;

  bool operator==(const Category3Row&) const = default;
};

// A T02_Category2 row and its T03_Category3 rows.
struct Category2Row {
  int ct1Id = 0;
  int ct2Id = 0;
  std::string name;
  long long code = 0;
  std::vector<Category3Row> children;

  bool operator==(const Category2Row&) const = default;
};

// One brand as the brand list gave it. An empty code: counted, not written.
struct BrandRow {
  std::string name;
  std::string subName;
  std::string code;
  // Further spellings the lookup also knows the brand by (a second Latin
  // spelling, the other katakana reading); not shown.
  std::vector<std::string> otherSpellings = {};

  bool operator==(const BrandRow&) const = default;
};

enum class ReferenceTable { TopCategories, Categories2, Categories3, Brands };

// Where a set of tables was last filled from, and when.
enum class ReferenceSet { Categories, Brands };
struct TableSource {
  std::string source;  // for the user: 「カテゴリデータセット」, 「初期データ」, ...
  std::string filledAt;  // "YYYY-MM-DD HH:MM UTC"; empty for the seed data

  bool operator==(const TableSource&) const = default;
};

// How well a brand fits a typed name, best first.
enum class BrandFit { Same, Prefix, Substring, OneEdit };

struct BrandMatch {
  std::string code;
  std::string name;
  std::string subName;
  BrandFit fit = BrandFit::Same;
};

// A brand as a candidate line shows it: 「ザ ノースフェイス（THE NORTH FACE）」,
// the name alone when the second name is empty or the same.
std::string BrandLabel(const BrandMatch& brand);

struct BrandWriteCount {
  int written = 0;
  int rejected = 0;
};

class ReferenceDatabase;

// The labels of up to five brands a text that matched none is close to.
std::vector<std::string> BrandCandidates(ReferenceDatabase& db, std::string_view brandText);

class ReferenceDatabase {
 public:
  // Opens an existing file (WAL journal, synchronous=NORMAL) after checking
  // that it is a whole database holding the four tables. Throws DatabaseError
  // when it cannot be opened or used.
  static std::unique_ptr<ReferenceDatabase> Open(const std::filesystem::path& file);
  // Makes a new file holding the four empty tables; an existing file of that
  // name is replaced. Throws DatabaseError.
  static std::unique_ptr<ReferenceDatabase> Create(const std::filesystem::path& file);
  virtual ~ReferenceDatabase() = default;

  // CT1_Name of every T01_Category1 row, ordered by ID (row 0 first).
  virtual std::vector<std::string> TopCategoryNames() = 0;
  // The tree query for a top-category position, in its order.
  virtual std::vector<CategoryTreeRow> CategoryTreeRows(int topPosition) = 0;
  // CT1_Code of the row with that ID; nothing when there is no such row.
  virtual std::optional<std::string> ReadTopCategoryCode(int topPosition) = 0;
  // The brand box's text to a brand code; empty when no row matches. A name
  // as stored wins; then one that is the same after the normalisation of
  // BrandKeysOf (full-width, half-width kana, hiragana, case, blanks, 「・」,
  // apostrophes, a leading 「ザ」 or "THE").
  virtual std::string LookupBrandCode(std::string_view brandText) = 0;
  // The brands that fit the text after the normalisation, best fit first
  // (the same, then beginning with it, holding it, one character off), at
  // most `limit` of them, each brand once.
  virtual std::vector<BrandMatch> FindBrands(std::string_view brandText, std::size_t limit) = 0;
  // Where the tables were last filled from; nothing when no fill was noted
  // (a file older than the note).
  virtual std::optional<TableSource> ReadSource(ReferenceSet set) = 0;
  // The number of rows of a table.
  virtual int RowCount(ReferenceTable table) = 0;

  // Replaces T01_Category1 (the default content only; no command writes it).
  virtual void ReplaceTopCategories(const std::vector<TopCategoryRow>& rows) = 0;
  // Empties T02_Category2 and T03_Category3 and writes the rows, all in one
  // transaction, noting the source. `written` runs after each second-level
  // row and its children.
  virtual void ReplaceCategoryTables(const std::vector<Category2Row>& rows,
                                     const std::function<void(const Category2Row&)>& written = {},
                                     const TableSource& source = {}) = 0;
  // The same with the top list refilled too (its row 0 included), in the same
  // transaction.
  virtual void ReplaceCategoryTree(
      const std::vector<TopCategoryRow>& top, const std::vector<Category2Row>& rows,
      const TableSource& source, const std::function<void(const Category2Row&)>& written = {}) = 0;
  // Empties T04_Brand and writes every brand that has a code, in one
  // transaction. A row the database rejects goes, with its values, to
  // `rejected` when given, and is skipped.
  // `counted` runs after each brand, written or not, with the running count.
  // When no row could be written the old rows stay. Each brand's comparison
  // keys (name, second name, further spellings) are written beside it.
  virtual BrandWriteCount ReplaceBrandTable(
      const std::vector<BrandRow>& brands, const std::function<void(int)>& counted = {},
      const std::function<void(const std::string&)>& rejected = {},
      const TableSource& source = {}) = 0;
};

}  // namespace brisvane
