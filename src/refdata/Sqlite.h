#pragma once
// Thin RAII owners for the SQLite handles the reference database uses.
// Failures throw DatabaseError naming the file and the cause.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "refdata/ReferenceDatabase.h"

namespace brisvane::sqlite {

struct ConnectionCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

class Statement;

class Connection {
 public:
  enum class Mode { OpenExisting, CreateNew };

  // WAL journal and synchronous=NORMAL are set on every open.
  Connection(const std::filesystem::path& file, Mode mode);

  void Execute(const char* sql);
  Statement Prepare(std::string_view sql);
  sqlite3* Raw() const { return m_db.get(); }

 private:
  std::unique_ptr<sqlite3, ConnectionCloser> m_db;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);

  // Parameters are numbered from 1, as in SQLite.
  void Bind(int index, std::string_view text);
  void Bind(int index, long long value);
  // True while a row is available; false when the statement is done.
  bool Step();
  // Executes a statement that returns no rows; false when the database
  // rejected it (a constraint), with the statement left ready to reuse.
  bool TryExecute();
  void Reset();
  int ColumnCount() const { return sqlite3_column_count(m_stmt.get()); }
  // Column as text; NULL reads as the empty text.
  std::string Text(int column) const;
  // The statement text with the current values filled in.
  std::string ExpandedSql() const;

 private:
  sqlite3* m_db;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> m_stmt;
};

// Rolls back unless Commit() was called.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& m_connection;
  bool m_done = false;
};

}  // namespace brisvane::sqlite
