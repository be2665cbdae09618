// A CSV file given back to the program (--resume, --skip-known, to-xlsx):
// its encoding, its whole rows and their item IDs, in both encodings.
#include "FuzzSupport.h"
#include "export/CsvResume.h"
#include "export/CsvRows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const std::string_view bytes = fuzz::Text(data, size);
  (void)DetectCsvEncoding(bytes);
  for (CsvEncoding encoding : {CsvEncoding::Utf8Bom, CsvEncoding::Cp932}) {
    const CsvContents contents = ScanCsvFile(bytes, encoding);
    if (contents.wholeEnd > bytes.size()) std::abort();
    const auto rows = ReadCsvRows(bytes, encoding);
    if (rows.has_value() != contents.ours) std::abort();
  }
  (void)ReadCsvFileIds(fuzz::FileOf(bytes, "known.csv"));
  return 0;
}
