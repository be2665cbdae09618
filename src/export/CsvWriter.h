#pragma once
// The CSV output: 45 double-quoted fields a line, code page 932, CR LF line
// ends, no byte-order mark. Writes to a stream so tests can check the bytes.
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "export/ItemRecord.h"

namespace brisvane {

class CsvWriter {
  struct OwnFile {};

 public:
  // Writes to a stream the caller owns.
  explicit CsvWriter(std::ostream& out) : m_out(out) {}
  // The run's CSV file, created or cut to length 0. Nothing when it cannot be
  // opened: the run then ends with a message instead of writing nowhere.
  static std::unique_ptr<CsvWriter> Open(const std::filesystem::path& path);

  CsvWriter(OwnFile, std::unique_ptr<std::ofstream> file) : m_file(std::move(file)), m_out(*m_file) {}
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // The line of the 45 column headers.
  bool WriteHeader();
  // Appends the row of a record whose column 1 is not empty. Each row is
  // flushed at once, so a crash loses no row already written. True when the
  // row reached the stream without error.
  bool WriteRow(const ItemRecord& record);
  // Closes a file the writer opened (the destructor does too); false when a
  // write or the close failed.
  bool Close();

 private:
  template <typename Fields>
  bool WriteLine(const Fields& fields);

  std::unique_ptr<std::ofstream> m_file;  // set when the writer opened its own file
  std::ostream& m_out;
  std::string m_line;  // reused between rows
};

}  // namespace brisvane
