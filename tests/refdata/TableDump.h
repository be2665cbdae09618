#pragma once
// Every row of a table, columns joined by "|", in rowid order.
#include <filesystem>
#include <string>
#include <vector>

#include "refdata/Sqlite.h"

namespace brisvane {

inline std::vector<std::string> Dump(const std::filesystem::path& file, const std::string& table) {
  sqlite::Connection db(file, sqlite::Connection::Mode::OpenExisting);
  auto query = db.Prepare("SELECT * FROM " + table + " ORDER BY rowid");
  std::vector<std::string> rows;
  while (query.Step()) {
    std::string row;
    for (int c = 0; c < query.ColumnCount(); ++c) row += (c > 0 ? "|" : "") + query.Text(c);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace brisvane
