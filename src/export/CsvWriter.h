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
 public:
  explicit CsvWriter(std::ostream& out) : m_out(out) {}

  // The line of the 45 column headers.
  bool WriteHeader();
  // Appends the row of a record whose column 1 is not empty. Each row is
  // flushed at once, so a crash loses no row already written. True when the
  // row reached the stream without error.
  bool WriteRow(const ItemRecord& record);

 private:
  template <typename Fields>
  bool WriteLine(const Fields& fields);

  std::ostream& m_out;
  std::string m_line;  // reused between rows
};

// The run's CSV file: the only place that opens one.
class CsvFile {
  struct Key {};

 public:
  // Creates the file or cuts it to length 0. Nothing when it cannot be opened;
  // the run then ends with a message instead of writing nowhere.
  static std::unique_ptr<CsvFile> Create(const std::filesystem::path& path);

  CsvFile(Key, const std::filesystem::path& path);
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  CsvWriter& Writer() { return m_writer; }
  // Closes the stream; false when a write or the close failed.
  bool Close();

 private:
  std::ofstream m_stream;
  CsvWriter m_writer;
};

}  // namespace brisvane
