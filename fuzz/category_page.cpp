// The category page: its lines to category rows. The page's furniture takes
// hundreds of lines, so an input's lines are also tried after that many
// blank ones.
#include "FuzzSupport.h"
#include "refdata/CategoryRebuild.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  std::vector<std::string> lines = SplitLines(fuzz::Text(data, size));
  (void)ScanCategoryPage(lines);
  (void)EndsItsDocument(lines);
  lines.insert(lines.begin(), kCategoryScanFirstLine, std::string());
  (void)ScanCategoryPage(lines);
  return 0;
}
