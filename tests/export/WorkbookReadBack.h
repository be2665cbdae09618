/*
 * Runs a Python reader script, whose path is fixed at build time, on a workbook file and parses
 * its tab-separated output into a WorkbookReadBack. One "sheet" line gives the sheet name, the
 * frozen cell and the filter range, and each other line gives a cell's row, column, type, value
 * and link. Tests check read before calling At, which returns an empty cell for any position the
 * script did not print.
 */
#pragma once
// A workbook as Debian's openpyxl reads it: what a spreadsheet will show.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace brisvane::test {

struct WorkbookCell {
  std::string type;  // "s" text, "n" number
  std::string value;
  std::string link;
};

struct WorkbookReadBack {
  bool read = false;
  std::string sheet, frozen, filter;
  std::map<std::pair<int, int>, WorkbookCell> cells;  // (row, column), 1-based

  // Absent cells share one static empty cell, so a lookup returns a reference without inserting
  // anything into the map.
  const WorkbookCell& At(int row, int column) const {
    static const WorkbookCell kEmpty;
    auto it = cells.find({row, column});
    return it == cells.end() ? kEmpty : it->second;
  }
};

inline WorkbookReadBack ReadWorkbook(const std::string& path) {
  WorkbookReadBack book;
  // The single quotes keep a path with spaces as one shell argument.
  const std::string command = "/usr/bin/python3 " BRISVANE_READ_WORKBOOK " '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return book;
  std::string out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // A script that fails leaves read false, and its output is discarded.
  if (pclose(pipe) != 0) return book;
  book.read = true;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string parts[5];
    std::size_t p = start;
    // The first four fields end at a tab and the fifth runs to the end of the line. Once a line
    // runs out, p stays at its end, so the remaining fields are empty: a "sheet" line with four
    // fields leaves parts[4] empty.
    for (int i = 0; i < 5; ++i) {
      std::size_t tab = i < 4 ? out.find('\t', p) : end;
      if (tab == std::string::npos || tab > end) tab = end;
      parts[i] = out.substr(p, tab - p);
      p = std::min(tab + 1, end);
    }
    if (parts[0] == "sheet") {
      book.sheet = parts[1];
      book.frozen = parts[2];
      book.filter = parts[3];
    } else {
      // std::stoi throws if the row or column is not a number, which fails the calling test.
      book.cells[{std::stoi(parts[0]), std::stoi(parts[1])}] = {parts[2], parts[3], parts[4]};
    }
    start = end + 1;
  }
  return book;
}

}  // namespace brisvane::test
