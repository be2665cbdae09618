#pragma once
// The CSV output: 45 double-quoted fields a line, CR LF line ends; code page
// 932 without a byte-order mark unless the format asks for UTF-8. A double
// quote inside a value is doubled. Writes either to a stream (tests check the
// bytes) or to the run's locked file, one write call a line.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "export/CsvFormat.h"
#include "export/ItemRecord.h"
#include "platform/LockedFile.h"

namespace brisvane {

class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out, CsvFormat format = {});
  // Rows go to file.End(); a line that cannot be written whole is cut off
  // again, so the file always ends with a whole row.
  explicit CsvWriter(LockedFile& file, CsvFormat format = {});
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // The line of the 45 column headers (after the byte-order mark in UTF-8).
  bool WriteHeader();
  // Appends the row of a record whose column 1 is not empty. True when the
  // whole row reached the file.
  bool WriteRow(const ItemRecord& record);

  // Why the last failed write failed; nothing while every write succeeded.
  const std::optional<FileFailure>& Failure() const { return m_failure; }
  // Every row that reaches the file whole is also added to rows, as its text
  // was before encoding (nullptr: none kept).
  void KeepWrittenRows(std::vector<ItemRecord>* rows) { m_kept = rows; }

  // Characters written as '?' because code page 932 cannot hold them.
  std::size_t Replaced() const { return m_replaced; }

 private:
  template <typename Fields>
  bool WriteLine(const Fields& fields, std::string_view preamble, bool guard);
  bool Put(const std::string& bytes);

  std::ostream* m_stream = nullptr;
  LockedFile* m_file = nullptr;
  CsvFormat m_format;
  std::optional<FileFailure> m_failure;
  std::size_t m_replaced = 0;
  std::vector<ItemRecord>* m_kept = nullptr;
  std::string m_line;  // reused between rows
};

// One value as it goes between the quotes: its quotes doubled and, with the
// guard, an apostrophe before a leading = + - @ tab or CR.
void AppendCsvValue(std::string& line, std::string_view value, bool formulaGuard);

}  // namespace brisvane
