// db/bv.ini: the window's settings, read key by key and written back.
#include "FuzzSupport.h"
#include "export/CsvFormat.h"
#include "platform/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  // A settings file is a few lines: long inputs only slow the search down.
  if (size > 16384) return 0;
  const ProfileFile file(fuzz::FileOf(fuzz::Text(data, size), "bv.ini"));
  (void)CsvFormatFromSettings(file);
  for (const char* key : {"Word", "Brand", "PriceMin", "Shipping", "Count", "ImgDir", "Shops"}) {
    (void)file.Read("Config", key);
    (void)file.ReadInt("Config", key, 0);
  }
  (void)file.HasSection("Config");
  if (!file.Write("Config", "Word", "ことば") || file.Read("Config", "Word") != "ことば")
    std::abort();
  return 0;
}
