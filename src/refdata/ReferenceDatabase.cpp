/*
 * Keeps the category tree and the brand list in an SQLite file behind the ReferenceDatabase
 * interface. Open checks that an existing file has the required tables and columns and passes an
 * integrity check, then adds the brand-key and source tables if it can; Create deletes any old
 * file and its journal files and writes the whole schema. Reads run prepared statements, and each
 * Replace method empties and refills its tables inside one transaction, noting where the data came
 * from. Brand lookup tries the stored names, then the normalised keys in T04_BrandKey, and
 * otherwise an in-memory BrandSearch that is built on first use and dropped after a brand rebuild.
 */
#include "refdata/ReferenceDatabase.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <system_error>
#include <unordered_map>

#include "refdata/BrandSearch.h"
#include "refdata/Sqlite.h"
#include "text/BrandKey.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// STRICT tables reject a value that is not of the column's type, as a typed
// engine would; names compare without regard to ASCII letter case, like the
// Jet engine the statements were written for.
constexpr const char* kSchema =
    "CREATE TABLE T01_Category1 (ID INTEGER NOT NULL PRIMARY KEY, CT1_Name TEXT, "
    "CT1_Code INTEGER) STRICT;"
    "CREATE TABLE T02_Category2 (CT1_ID INTEGER, CT2_ID INTEGER, CT2_Name TEXT, "
    "CT2_Code INTEGER) STRICT;"
    "CREATE TABLE T03_Category3 (CT1_ID INTEGER, CT2_ID INTEGER, CT3_ID INTEGER, "
    "CT3_Name TEXT, CT3_Code INTEGER) STRICT;"
    "CREATE TABLE T04_Brand (Name TEXT COLLATE NOCASE, SubName TEXT COLLATE NOCASE, "
    "Code INTEGER) STRICT;"
    // The tree query joins on these.
    "CREATE INDEX T03_Parent ON T03_Category3 (CT1_ID, CT2_ID);";

// Added beside the four tables: a file without them is still read (and
// given them when it can be written). Keys: each brand's spellings in the
// form BrandKeysOf compares in, written with the brands.
constexpr const char* kAddedSchema =
    "CREATE TABLE IF NOT EXISTS T04_BrandKey (Key TEXT NOT NULL, Code INTEGER NOT NULL, "
    "Kind INTEGER NOT NULL) STRICT;"
    "CREATE INDEX IF NOT EXISTS T04_BrandKey_Key ON T04_BrandKey (Key);"
    // The lookup's first query (a name as stored) reads these, not the table.
    "CREATE INDEX IF NOT EXISTS T04_Name ON T04_Brand (Name);"
    "CREATE INDEX IF NOT EXISTS T04_SubName ON T04_Brand (SubName);"
    "CREATE TABLE IF NOT EXISTS T00_Source (TableSet TEXT NOT NULL PRIMARY KEY, "
    "Source TEXT NOT NULL, FilledAt TEXT NOT NULL) STRICT;";

// Ordered by ID, so the list follows the IDs that the tree and code queries take as positions.
constexpr std::string_view kTopNamesSql = "SELECT CT1_Name FROM T01_Category1 ORDER BY ID";
// The LEFT JOIN keeps a second-level category without children as a single row with no third-level
// values; the ORDER BY keeps each parent's children together, sorted by CT3_ID.
constexpr std::string_view kTreeSql =
    "SELECT T02_Category2.CT2_Name, T03_Category3.CT3_Name, T02_Category2.CT2_Code, "
    "T03_Category3.CT3_Code FROM T02_Category2 LEFT JOIN T03_Category3 ON "
    "(T02_Category2.CT2_ID = T03_Category3.CT2_ID) AND (T02_Category2.CT1_ID = "
    "T03_Category3.CT1_ID) WHERE T02_Category2.CT1_ID = ? ORDER BY T02_Category2.CT1_ID, "
    "T02_Category2.CT2_ID, T03_Category3.CT3_ID";
constexpr std::string_view kTopCodeSql = "SELECT CT1_Code FROM T01_Category1 WHERE ID = ?";
// Both columns are declared COLLATE NOCASE, so this exact match ignores ASCII letter case on
// either spelling.
constexpr std::string_view kBrandSql =
    "SELECT Code FROM T04_Brand WHERE ((Name = ?) OR (SubName = ?))";
// Several brands can share a key: the lower Kind wins, then the row written first, so the same
// text always gives the same code.
constexpr std::string_view kBrandKeySql =
    "SELECT Code FROM T04_BrandKey WHERE Key = ? ORDER BY Kind, rowid LIMIT 1";
constexpr const char* kDeleteBrandKeysSql = "DELETE FROM T04_BrandKey";
// Dropped before a bulk brand write; kAddedSchema, being all IF NOT EXISTS, makes them again
// afterwards.
constexpr const char* kDropBrandIndexesSql =
    "DROP INDEX IF EXISTS T04_BrandKey_Key; DROP INDEX IF EXISTS T04_Name; "
    "DROP INDEX IF EXISTS T04_SubName;";
constexpr std::string_view kInsertBrandKeySql =
    "INSERT INTO T04_BrandKey (Key, Code, Kind) VALUES (?, ?, ?)";
constexpr std::string_view kSourceSql =
    "SELECT Source, FilledAt FROM T00_Source WHERE TableSet = ?";
// TableSet is the primary key, so each set keeps one note and a new fill replaces the old one.
constexpr std::string_view kWriteSourceSql =
    "INSERT OR REPLACE INTO T00_Source (TableSet, Source, FilledAt) VALUES (?, ?, ?)";
constexpr const char* kDeleteT02Sql = "DELETE FROM T02_Category2";
constexpr const char* kDeleteT03Sql = "DELETE FROM T03_Category3";
constexpr std::string_view kInsertT02Sql =
    "INSERT INTO T02_Category2 (CT1_ID, CT2_ID, CT2_Name, CT2_Code) VALUES (?,?,?,?)";
constexpr std::string_view kInsertT03Sql =
    "INSERT INTO T03_Category3 (CT1_ID, CT2_ID, CT3_ID, CT3_Name, CT3_Code) VALUES (?,?,?, ?,?)";
constexpr const char* kDeleteBrandSql = "DELETE FROM T04_Brand";
constexpr std::string_view kInsertBrandSql =
    "INSERT INTO T04_Brand (Name, SubName, Code) VALUES (?, ?, ?)";
constexpr const char* kDeleteT01Sql = "DELETE FROM T01_Category1";
constexpr std::string_view kInsertT01Sql =
    "INSERT INTO T01_Category1 (ID, CT1_Name, CT1_Code) VALUES (?,?,?)";

// The tables and the columns the statements use.
struct TableColumns {
  const char* table;
  std::initializer_list<const char*> columns;
};
// CheckUsable requires only these columns; extra columns are accepted, and the added tables are
// not required.
constexpr TableColumns kRequired[] = {
    {"T01_Category1", {"ID", "CT1_Name", "CT1_Code"}},
    {"T02_Category2", {"CT1_ID", "CT2_ID", "CT2_Name", "CT2_Code"}},
    {"T03_Category3", {"CT1_ID", "CT2_ID", "CT3_ID", "CT3_Name", "CT3_Code"}},
    {"T04_Brand", {"Name", "SubName", "Code"}},
};

// A fixed name that RowCount splices into SQL text, since a table name cannot be bound as a
// parameter.
const char* TableName(ReferenceTable table) {
  switch (table) {
    case ReferenceTable::TopCategories:
      return "T01_Category1";
    case ReferenceTable::Categories2:
      return "T02_Category2";
    case ReferenceTable::Categories3:
      return "T03_Category3";
    case ReferenceTable::Brands:
      return "T04_Brand";
  }
  // Reached only for a value outside the four enumerators.
  return "T01_Category1";
}

class SqliteReferenceDatabase final : public ReferenceDatabase {
 public:
  // m_file is kept so that the errors CheckUsable throws can name the file.
  SqliteReferenceDatabase(const std::filesystem::path& file, sqlite::Connection::Mode mode)
      : m_file(file), m_db(file, mode) {}

  // A file that opens may still lack a table or be cut short; either would
  // fail later, in the middle of a command, so both are found here.
  void CheckUsable() {
    for (const TableColumns& required : kRequired) {
      // table_info gives one row per column with its name in column 1; a table that does not exist
      // gives no rows.
      auto info = m_db.Prepare(std::string("PRAGMA table_info(") + required.table + ")");
      std::vector<std::string> present;
      while (info.Step()) present.push_back(info.Text(1));
      for (const char* column : required.columns) {
        if (std::find(present.begin(), present.end(), column) == present.end()) {
          // With no columns at all, the table itself is missing and only its name is reported;
          // otherwise the first missing column is named, for example T04_Brand.SubName.
          throw DatabaseError(DatabaseProblem::NoTables, m_file,
                              present.empty() ? std::string(required.table)
                                              : std::string(required.table) + "." + column);
        }
      }
    }
    try {
      // quick_check(1) stops at the first problem and answers the single row "ok" for a sound
      // file; any other answer, or none, is treated as damage.
      auto check = m_db.Prepare("PRAGMA quick_check(1)");
      if (!check.Step() || check.Text(0) != "ok") {
        throw DatabaseError(DatabaseProblem::Broken, m_file);
      }
    } catch (const DatabaseError& e) {
      // An unclassified error raised while reading the check also means a damaged file; a
      // classified one, such as InUse, is passed on unchanged.
      if (e.Problem() != DatabaseProblem::Other) throw;
      throw DatabaseError(DatabaseProblem::Broken, m_file);
    }
  }

  // A new file gets both schemas, so the key and source tables can be used from the start.
  void CreateTables() {
    m_db.Execute(kSchema);
    m_db.Execute(kAddedSchema);
    m_hasKeyTable = true;
  }

  std::vector<std::string> TopCategoryNames() override {
    auto query = m_db.Prepare(kTopNamesSql);
    std::vector<std::string> names;
    while (query.Step()) names.push_back(query.Text(0));
    return names;
  }

  std::vector<CategoryTreeRow> CategoryTreeRows(int topPosition) override {
    auto query = m_db.Prepare(kTreeSql);
    // The position is bound directly as CT1_ID; a position without second-level rows gives an
    // empty list.
    query.Bind(1, static_cast<long long>(topPosition));
    std::vector<CategoryTreeRow> rows;
    while (query.Step()) {
      rows.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3)});
    }
    return rows;
  }

  std::optional<std::string> ReadTopCategoryCode(int topPosition) override {
    auto query = m_db.Prepare(kTopCodeSql);
    query.Bind(1, static_cast<long long>(topPosition));
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
  }

  std::string LookupBrandCode(std::string_view brandText) override {
    // The text is trimmed, full-width spaces become ASCII spaces, and double quotes are removed
    // before the exact lookups.
    std::string text = TrimCopy(brandText);
    ReplaceAll(text, "\xE3\x80\x80", " ");  // full-width space U+3000
    RemoveAll(text, "\"");
    // Stored names hold "’" where the list had "'": a name typed with the
    // keyboard's apostrophe is looked up that way too.
    std::string typographic = text;
    // Example: A'B gives text AB and typographic A’B; the plain form is tried first, then the
    // typographic one.
    ReplaceAll(typographic, "'", "\xE2\x80\x99");
    RemoveAll(text, "'");
    // Trimmed again because removing an apostrophe can leave a space at an end: ' X becomes " X"
    // and then X.
    text = TrimCopy(text);
    typographic = TrimCopy(typographic);
    // Nothing left to look for: an empty text would match any empty name.
    if (text.empty()) return {};
    // The query has no ORDER BY, so if several brands share a name, the first row SQLite returns
    // decides the code.
    for (const std::string* wanted : {&text, &typographic}) {
      auto query = m_db.Prepare(kBrandSql);
      query.Bind(1, *wanted);
      query.Bind(2, *wanted);
      if (query.Step()) return query.Text(0);
    }
    // The key lookup starts again from the text as typed, not from the cleaned copy.
    const BrandKeys typed = BrandKeysOf(brandText);
    // Without the key table, the in-memory search stands in, and only a Same fit counts, so a
    // brand that is merely close is never returned as the code.
    if (!m_hasKeyTable) {
      auto same = FindBrands(brandText, 1);
      return !same.empty() && same.front().fit == BrandFit::Same ? same.front().code
                                                                 : std::string();
    }
    // The full key is tried first, then the key without a leading article when BrandKeysOf gives
    // one; empty keys are skipped.
    for (const std::string* key :
         {&typed.full, typed.withoutArticle ? &*typed.withoutArticle : nullptr}) {
      if (!key || key->empty()) continue;
      auto query = m_db.Prepare(kBrandKeySql);
      query.Bind(1, *key);
      if (query.Step()) return query.Text(0);
    }
    return {};
  }

  std::vector<BrandMatch> FindBrands(std::string_view brandText, std::size_t limit) override {
    // Built on the first call and reused; ReplaceBrandTable resets it after a commit, so the next
    // search reads the new rows.
    if (!m_search) m_search = LoadBrandSearch();
    return m_search->Find(BrandKeysOf(brandText), limit);
  }

  std::optional<TableSource> ReadSource(ReferenceSet set) override {
    // A file whose added tables could not be made may lack T00_Source, so nothing is returned
    // instead of running the query.
    if (!m_hasKeyTable) return std::nullopt;
    auto query = m_db.Prepare(kSourceSql);
    query.Bind(1, std::string_view(SetName(set)));
    if (!query.Step()) return std::nullopt;
    return TableSource{query.Text(0), query.Text(1)};
  }

  int RowCount(ReferenceTable table) override {
    auto query = m_db.Prepare(std::string("SELECT COUNT(*) FROM ") + TableName(table));
    if (!query.Step()) return 0;
    // The count is read as text and parsed; a result that does not parse counts as 0.
    return static_cast<int>(ParseInteger(query.Text(0)).value_or(0));
  }

  void ReplaceTopCategories(const std::vector<TopCategoryRow>& rows) override {
    // Nothing is committed if a write throws before Commit, so the old rows stay.
    sqlite::Transaction transaction(m_db);
    WriteTopCategories(rows);
    transaction.Commit();
  }

  void ReplaceCategoryTables(const std::vector<Category2Row>& rows,
                             const std::function<void(const Category2Row&)>& written,
                             const TableSource& source) override {
    // The source note is written in the same transaction, so the rows and their note change
    // together.
    sqlite::Transaction transaction(m_db);
    WriteCategoryTables(rows, written);
    WriteSource(ReferenceSet::Categories, source);
    transaction.Commit();
  }

  void ReplaceCategoryTree(const std::vector<TopCategoryRow>& top,
                           const std::vector<Category2Row>& rows, const TableSource& source,
                           const std::function<void(const Category2Row&)>& written) override {
    // All three levels and the note share one transaction: a failure anywhere leaves them all as
    // they were.
    sqlite::Transaction transaction(m_db);
    WriteTopCategories(top);
    WriteCategoryTables(rows, written);
    WriteSource(ReferenceSet::Categories, source);
    transaction.Commit();
  }

  BrandWriteCount ReplaceBrandTable(const std::vector<BrandRow>& brands,
                                    const std::function<void(int)>& counted,
                                    const std::function<void(const std::string&)>& rejected,
                                    const TableSource& source) override {
    BrandWriteCount count;
    sqlite::Transaction transaction(m_db);
    m_db.Execute(kDeleteBrandSql);
    if (m_hasKeyTable) m_db.Execute(kDeleteBrandKeysSql);
    // Tens of thousands of rows: the indexes are made once afterwards rather
    // than kept up row by row (the rollback of a failure restores them).
    if (m_hasKeyTable) m_db.Execute(kDropBrandIndexesSql);
    auto insert = m_db.Prepare(kInsertBrandSql);
    std::optional<sqlite::Statement> insertKey;
    if (m_hasKeyTable) insertKey.emplace(m_db.Prepare(kInsertBrandKeySql));
    int counter = 0;
    for (const auto& brand : brands) {
      // A brand with an empty code is counted but neither written nor given keys.
      if (!brand.code.empty()) {
        insert.Bind(1, brand.name);
        insert.Bind(2, brand.subName);
        insert.Bind(3, brand.code);
        // TryExecute lets a refused row be skipped without ending the transaction; for example, a
        // code of 12a cannot be stored in the STRICT INTEGER column.
        if (insert.TryExecute()) {
          ++count.written;
          // Keys are written only for a brand whose row went in, so every key refers to a stored
          // code.
          if (insertKey) WriteKeys(*insertKey, brand);
        } else {
          ++count.rejected;
          if (rejected) rejected(insert.ExpandedSql());
        }
        // Reset runs in both branches so the statement can be bound and run again for the next
        // brand.
        insert.Reset();
      }
      // The count covers every brand, empty code included, so the last call reports brands.size().
      ++counter;
      if (counted) counted(counter);
    }
    // A list that gave nothing to write leaves the old brands in place.
    if (count.written > 0) {
      // The dropped indexes are remade before the commit; the search cache is dropped only after a
      // commit, since otherwise the stored brands did not change.
      if (m_hasKeyTable) m_db.Execute(kAddedSchema);
      WriteSource(ReferenceSet::Brands, source);
      transaction.Commit();
      m_search.reset();
    }
    return count;
  }

  // Gives a file made before the brand keys and the source note its added
  // tables, and the keys of the brands it holds. A file that cannot be
  // written is read as it is: brands are then compared in memory.
  void AddMissingTables() {
    // Checking T04_SubName as well sends a file that has the tables but lacks the newer name
    // indexes through the schema again.
    if (HasTable("T04_BrandKey") && HasTable("T00_Source") && HasIndex("T04_SubName")) {
      m_hasKeyTable = true;
      return;
    }
    try {
      sqlite::Transaction transaction(m_db);
      // Keys are filled from the stored brands only when the key table is new; a table that
      // already existed keeps its keys.
      const bool hadKeys = HasTable("T04_BrandKey");
      m_db.Execute(kAddedSchema);
      if (!hadKeys) {
        auto insertKey = m_db.Prepare(kInsertBrandKeySql);
        // Brands are read in rowid order, so their keys follow the same order, which
        // kBrandKeySql's rowid tie-break relies on.
        auto brands = m_db.Prepare("SELECT Name, SubName, Code FROM T04_Brand ORDER BY rowid");
        while (brands.Step()) {
          // The row carries no further spellings, so only keys from the name and second name are
          // made for it.
          WriteKeys(insertKey, {brands.Text(0), brands.Text(1), brands.Text(2)});
        }
      }
      transaction.Commit();
      m_hasKeyTable = true;
    } catch (const DatabaseError&) {
      // A read-only or locked file ends up here; the flag then follows whichever added tables
      // already exist.
      m_hasKeyTable = HasTable("T04_BrandKey") && HasTable("T00_Source");
    }
  }

 private:
  // The TableSet value of a set's row in T00_Source.
  static const char* SetName(ReferenceSet set) {
    return set == ReferenceSet::Categories ? "categories" : "brands";
  }

  bool HasTable(const char* name) { return HasSchemaEntry("table", name); }
  bool HasIndex(const char* name) { return HasSchemaEntry("index", name); }
  bool HasSchemaEntry(const char* type, const char* name) {
    // sqlite_master lists each table and index by type and name; any row means the entry exists.
    auto query = m_db.Prepare("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
    query.Bind(1, std::string_view(type));
    query.Bind(2, std::string_view(name));
    return query.Step();
  }

  void WriteTopCategories(const std::vector<TopCategoryRow>& rows) {
    // Runs inside the caller's transaction; ID is the primary key, so the rows must carry distinct
    // IDs.
    m_db.Execute(kDeleteT01Sql);
    auto insert = m_db.Prepare(kInsertT01Sql);
    for (const auto& row : rows) {
      insert.Bind(1, static_cast<long long>(row.id));
      insert.Bind(2, row.name);
      insert.Bind(3, row.code);
      insert.Step();
      insert.Reset();
    }
  }

  void WriteCategoryTables(const std::vector<Category2Row>& rows,
                           const std::function<void(const Category2Row&)>& written) {
    m_db.Execute(kDeleteT02Sql);
    m_db.Execute(kDeleteT03Sql);
    auto insert2 = m_db.Prepare(kInsertT02Sql);
    auto insert3 = m_db.Prepare(kInsertT03Sql);
    for (const auto& row : rows) {
      insert2.Bind(1, static_cast<long long>(row.ct1Id));
      insert2.Bind(2, static_cast<long long>(row.ct2Id));
      insert2.Bind(3, row.name);
      insert2.Bind(4, row.code);
      insert2.Step();
      insert2.Reset();
      for (const auto& child : row.children) {
        // Each child repeats its parent's CT1_ID and CT2_ID, the pair that the tree query joins on
        // and T03_Parent indexes.
        insert3.Bind(1, static_cast<long long>(row.ct1Id));
        insert3.Bind(2, static_cast<long long>(row.ct2Id));
        insert3.Bind(3, static_cast<long long>(child.ct3Id));
        insert3.Bind(4, child.name);
        insert3.Bind(5, child.code);
        insert3.Step();
        insert3.Reset();
      }
      // Called once the row and all its children are inserted.
      if (written) written(row);
    }
  }

  void WriteSource(ReferenceSet set, const TableSource& source) {
    // Nothing is noted for an empty source, which is the default argument, or when T00_Source may
    // be missing.
    if (source.source.empty() || !m_hasKeyTable) return;
    auto write = m_db.Prepare(kWriteSourceSql);
    write.Bind(1, std::string_view(SetName(set)));
    write.Bind(2, source.source);
    write.Bind(3, source.filledAt);
    write.Step();
  }

  static void WriteKeys(sqlite::Statement& insertKey, const BrandRow& brand) {
    // Each key from StoredKeysOf becomes one row with the brand's code and the key's kind, which
    // orders ties at lookup.
    for (const auto& key : StoredKeysOf(brand)) {
      insertKey.Bind(1, key.key);
      insertKey.Bind(2, brand.code);
      insertKey.Bind(3, static_cast<long long>(key.kind));
      insertKey.Step();
      insertKey.Reset();
    }
  }

  // Every brand with its keys, as stored; without the key table, the keys
  // of the names.
  std::unique_ptr<BrandSearch> LoadBrandSearch() {
    auto search = std::make_unique<BrandSearch>();
    auto brands = m_db.Prepare("SELECT Code, Name, SubName FROM T04_Brand ORDER BY rowid");
    // Without the key table, keys are computed from each brand's names with StoredKeysOf, as they
    // would have been stored.
    if (!m_hasKeyTable) {
      while (brands.Step()) {
        BrandRow row{brands.Text(1), brands.Text(2), brands.Text(0)};
        BrandMatch brand{row.code, row.name, row.subName};
        for (const auto& key : StoredKeysOf(row)) search->Add(brand, key.key);
      }
      return search;
    }
    // Maps each code to its brand so that key rows can be joined to it; emplace keeps the first
    // brand stored for a code, and a key whose code has no brand is skipped.
    std::unordered_map<std::string, BrandMatch> byCode;
    while (brands.Step()) {
      std::string code = brands.Text(0);
      byCode.emplace(code, BrandMatch{code, brands.Text(1), brands.Text(2)});
    }
    auto keys = m_db.Prepare("SELECT Code, Key FROM T04_BrandKey ORDER BY rowid");
    while (keys.Step()) {
      auto brand = byCode.find(keys.Text(0));
      if (brand != byCode.end()) search->Add(brand->second, keys.Text(1));
    }
    return search;
  }

 private:
  std::filesystem::path m_file;
  sqlite::Connection m_db;
  // Decides between the key table and the in-memory search, and whether a source note is read or
  // written.
  bool m_hasKeyTable = false;
  std::unique_ptr<BrandSearch> m_search;  // loaded at the first search, dropped on a rebuild
};

}  // namespace

std::string BrandLabel(const BrandMatch& brand) {
  // Example: name X with subName Y gives X（Y）; with subName empty or X it gives X; with name empty
  // it gives Y.
  if (brand.subName.empty() || brand.subName == brand.name) return brand.name;
  if (brand.name.empty()) return brand.subName;
  return brand.name + "（" + brand.subName + "）";
}

std::vector<std::string> BrandCandidates(ReferenceDatabase& db, std::string_view brandText) {
  // At most five candidates are shown, best fit first as FindBrands returns them.
  constexpr std::size_t kShown = 5;
  std::vector<std::string> labels;
  for (const auto& brand : db.FindBrands(brandText, kShown)) labels.push_back(BrandLabel(brand));
  return labels;
}

std::unique_ptr<ReferenceDatabase> ReferenceDatabase::Open(const std::filesystem::path& file) {
  auto db = std::make_unique<SqliteReferenceDatabase>(file, sqlite::Connection::Mode::OpenExisting);
  // The check runs before AddMissingTables, so a damaged file or one without the four tables is
  // refused before anything is written to it.
  db->CheckUsable();
  db->AddMissingTables();
  return db;
}

std::unique_ptr<ReferenceDatabase> ReferenceDatabase::Create(const std::filesystem::path& file) {
  std::error_code ec;
  // The -wal and -shm files go too, so a leftover journal cannot be applied to the new file; a
  // failed removal, such as for a missing file, is ignored through ec.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    std::filesystem::remove(side, ec);
  }
  auto db = std::make_unique<SqliteReferenceDatabase>(file, sqlite::Connection::Mode::CreateNew);
  db->CreateTables();
  return db;
}

}  // namespace brisvane
