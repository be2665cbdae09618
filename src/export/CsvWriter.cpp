/*
 * Turns item records into CSV lines. WriteHeader and WriteRow both build their line through
 * WriteLine, which quotes every field with AppendCsvValue, re-encodes the line to code page 932
 * when the format asks, and passes it to Put. Put sends it to the locked file or the stream and
 * records why a write failed. The line buffer m_line is shared between calls, so a writer serves
 * one caller at a time.
 */
#include "export/CsvWriter.h"

#include "platform/TextCodec.h"

namespace brisvane {

void AppendCsvValue(std::string& line, std::string_view value, bool formulaGuard) {
  // The guard is off for the header line, so only data values can gain the apostrophe, which goes
  // inside the opening quote.
  if (formulaGuard && !value.empty() &&
      std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos) {
    line += '\'';
  }
  // Each pass copies up to and including the next quote, adds a second quote and drops the copied
  // part. For example, a"b becomes a""b.
  for (std::size_t at = value.find('"'); at != std::string_view::npos; at = value.find('"')) {
    line.append(value.substr(0, at + 1));
    line += '"';
    value.remove_prefix(at + 1);
  }
  line.append(value);
}

CsvWriter::CsvWriter(std::ostream& out, CsvFormat format) : m_stream(&out), m_format(format) {}

CsvWriter::CsvWriter(LockedFile& file, CsvFormat format) : m_file(&file), m_format(format) {}

// Every field in double quotes, separated by commas.
template <typename Fields>
bool CsvWriter::WriteLine(const Fields& fields, std::string_view preamble, bool guard) {
  m_line.clear();
  bool first = true;
  for (const auto& field : fields) {
    if (!first) m_line += ',';
    first = false;
    m_line += '"';
    AppendCsvValue(m_line, field, guard);
    m_line += '"';
  }
  // The preamble is added after encoding, so a byte-order mark is never passed through the code
  // page conversion.
  std::string bytes(preamble);
  if (m_format.encoding == CsvEncoding::Cp932) {
    bytes += Utf8ToCp932(m_line, m_replaced);
  } else {
    bytes += m_line;
  }
  bytes += "\r\n";
  return Put(bytes);
}

bool CsvWriter::Put(const std::string& bytes) {
  if (m_file) {
    // A later successful append overwrites m_failure with its result, so on the file path it
    // reflects the latest write.
    m_failure = m_file->Append(bytes);
    return !m_failure;
  }
  // A stream already in a failed state is not written to and reports failure. Each line is flushed
  // so a failure shows up at that row.
  if (*m_stream) {
    m_stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_stream->flush();
  }
  if (*m_stream) return true;
  m_failure = FileFailure{FileProblem::Other, {}, "stream write failed"};
  return false;
}

bool CsvWriter::WriteHeader() {
  const bool utf8 = m_format.encoding == CsvEncoding::Utf8Bom;
  return WriteLine(CsvHeaderTexts(), utf8 ? kUtf8ByteOrderMark : std::string_view(), false);
}

bool CsvWriter::WriteRow(const ItemRecord& record) {
  // A record with no item ID is refused before anything is written, and it is not kept.
  if (record[col::ItemId].empty()) return false;
  if (!WriteLine(record.fields, {}, m_format.formulaGuard)) return false;
  // A record is kept only after its line was written whole. It is kept as the UTF-8 record, not as
  // the encoded bytes.
  if (m_kept) m_kept->push_back(record);
  return true;
}

}  // namespace brisvane
