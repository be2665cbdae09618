#include "refdata/Sqlite.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

#include "platform/PathText.h"

namespace brisvane::sqlite {
namespace {

#ifdef _WIN32
// Windows knows read and write access only (io.h's R_OK and W_OK); a folder
// is always searchable.
bool Accessible(const std::filesystem::path& path, int mode) {
  return ::_waccess(path.c_str(), mode & (R_OK | W_OK)) == 0;
}
// SQLite reports the system's own error code: GetLastError() there.
bool DiskFullError(int error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}
bool PermissionError(int error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}
#else
bool Accessible(const std::filesystem::path& path, int mode) {
  return ::access(path.c_str(), mode) == 0;
}
bool DiskFullError(int error) { return error == ENOSPC; }
bool PermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }
#endif

// A failure to open or write: the file or its folder decides which.
DatabaseProblem AccessProblem(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) return DatabaseProblem::FolderMissing;
  if (!std::filesystem::exists(file, ec)) return DatabaseProblem::Missing;
  if (!Accessible(file, R_OK | W_OK)) return DatabaseProblem::NoPermission;
  if (!Accessible(folder, W_OK | X_OK)) return DatabaseProblem::FolderReadOnly;
  return DatabaseProblem::Other;
}

// Access was refused: by the file, its folder, or something the checks do not
// see (a read-only mount, say).
DatabaseProblem PermissionProblem(const std::filesystem::path& file) {
  DatabaseProblem problem = AccessProblem(file);
  return problem == DatabaseProblem::Other ? DatabaseProblem::NoPermission : problem;
}

DatabaseProblem ProblemOf(sqlite3* db, const std::filesystem::path& file) {
  if (db == nullptr) return DatabaseProblem::Other;
  switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_CANTOPEN:
      return AccessProblem(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return PermissionProblem(file);
    case SQLITE_IOERR: {
      const int error = sqlite3_system_errno(db);
      if (DiskFullError(error)) return DatabaseProblem::DiskFull;
      if (PermissionError(error)) return PermissionProblem(file);
      return DatabaseProblem::Other;
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DatabaseProblem::InUse;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return DatabaseProblem::Broken;
    case SQLITE_FULL:
      return DatabaseProblem::DiskFull;
    default:
      return DatabaseProblem::Other;
  }
}

std::filesystem::path FileOf(sqlite3* db) {
  const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
  return name != nullptr ? PathFromUtf8(name) : std::filesystem::path();
}

// SQLite's own text goes into the message only when no cause the user can act
// on was recognised.
[[noreturn]] void Fail(sqlite3* db, const std::filesystem::path& file, std::string_view what) {
  std::string detail(what);
  if (db != nullptr) {
    detail += ": ";
    detail += sqlite3_errmsg(db);
  }
  throw DatabaseError(ProblemOf(db, file), file, detail);
}

[[noreturn]] void Fail(sqlite3* db, std::string_view what) { Fail(db, FileOf(db), what); }

}  // namespace

Connection::Connection(const std::filesystem::path& file, Mode mode) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::CreateNew) flags |= SQLITE_OPEN_CREATE;
  if (mode == Mode::OpenExisting) {
    // SQLite takes an empty file for a new database and would write into it.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 &&
        !ec) {
      throw DatabaseError(DatabaseProblem::Broken, file);
    }
  }
  sqlite3* raw = nullptr;
  // SQLite takes UTF-8 file names on every system.
  const std::string name = PathToUtf8(file);
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  m_db.reset(raw);  // owned even when the open failed
  if (rc != SQLITE_OK) Fail(raw, file, "cannot open");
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
    std::string detail = std::string(sql) + ": " + (error != nullptr ? error : "error");
    sqlite3_free(error);
    const std::filesystem::path file = FileOf(m_db.get());
    throw DatabaseError(ProblemOf(m_db.get(), file), file, detail);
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
