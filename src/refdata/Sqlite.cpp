#include "refdata/Sqlite.h"

#include "platform/PathText.h"

namespace brisvane::sqlite {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  std::string message(what);
  if (db != nullptr) {
    message += ": ";
    message += sqlite3_errmsg(db);
  }
  throw DatabaseError(message);
}

}  // namespace

Connection::Connection(const std::filesystem::path& file, Mode mode) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::CreateNew) flags |= SQLITE_OPEN_CREATE;
  sqlite3* raw = nullptr;
  // SQLite takes UTF-8 file names on every system.
  const std::string name = PathToUtf8(file);
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  m_db.reset(raw);  // owned even when the open failed
  if (rc != SQLITE_OK) Fail(raw, "cannot open " + name);
  sqlite3_extended_result_codes(raw, 1);
  // A rebuild holds the write lock for a while; a second program reading
  // the file waits instead of failing at once.
  sqlite3_busy_timeout(raw, 5000);
  Execute("PRAGMA journal_mode=WAL");
  Execute("PRAGMA synchronous=NORMAL");
}

void Connection::Execute(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = std::string(sql) + ": " + (error != nullptr ? error : "error");
    sqlite3_free(error);
    throw DatabaseError(message);
  }
}

Statement Connection::Prepare(std::string_view sql) { return Statement(m_db.get(), sql); }

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  m_stmt.reset(raw);
  if (rc != SQLITE_OK) Fail(db, "cannot prepare " + std::string(sql));
}

void Statement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(m_stmt.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(m_db, "cannot bind");
  }
}

void Statement::Bind(int index, long long value) {
  if (sqlite3_bind_int64(m_stmt.get(), index, value) != SQLITE_OK) Fail(m_db, "cannot bind");
}

bool Statement::Step() {
  int rc = sqlite3_step(m_stmt.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(m_db, sqlite3_sql(m_stmt.get()));
}

bool Statement::TryExecute() {
  int rc = sqlite3_step(m_stmt.get());
  sqlite3_reset(m_stmt.get());
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
  Fail(m_db, sqlite3_sql(m_stmt.get()));
}

void Statement::Reset() {
  sqlite3_reset(m_stmt.get());
  sqlite3_clear_bindings(m_stmt.get());
}

std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(m_stmt.get(), column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(m_stmt.get(), column)));
}

std::string Statement::ExpandedSql() const {
  char* expanded = sqlite3_expanded_sql(m_stmt.get());
  if (expanded == nullptr) return sqlite3_sql(m_stmt.get());
  std::string text(expanded);
  sqlite3_free(expanded);
  return text;
}

Transaction::Transaction(Connection& connection) : m_connection(connection) {
  m_connection.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (m_done) return;
  // Never throws: a failed rollback leaves SQLite to undo the journal itself.
  sqlite3_exec(m_connection.Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  m_connection.Execute("COMMIT");
  m_done = true;
}

}  // namespace brisvane::sqlite
