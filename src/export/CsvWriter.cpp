#include "export/CsvWriter.h"

#include "platform/TextCodec.h"

namespace brisvane {

// Every field in double quotes, separated by commas. Nothing is escaped: the
// extraction leaves no double quote or line break in a field.
template <typename Fields>
bool CsvWriter::WriteLine(const Fields& fields) {
  if (!m_out) return false;
  m_line.clear();
  for (const auto& field : fields) {
    if (!m_line.empty()) m_line += ',';
    m_line += '"';
    m_line += field;
    m_line += '"';
  }
  std::string bytes = Utf8ToCp932(m_line);
  bytes += "\r\n";
  m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  m_out.flush();
  return static_cast<bool>(m_out);
}

bool CsvWriter::WriteHeader() { return WriteLine(CsvHeaderTexts()); }

bool CsvWriter::WriteRow(const ItemRecord& record) {
  if (record[col::ItemId].empty()) return false;
  return WriteLine(record.fields);
}

// Binary mode: the writer puts CR LF itself, on every platform.
std::unique_ptr<CsvWriter> CsvWriter::Open(const std::filesystem::path& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return std::make_unique<CsvWriter>(OwnFile{}, std::move(file));
}

bool CsvWriter::Close() {
  if (!m_file) return static_cast<bool>(m_out.flush());
  if (!m_file->is_open()) return false;
  m_file->close();
  return !m_file->fail();
}

}  // namespace brisvane
