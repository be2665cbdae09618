// Today's category data set: the tree's rows.
#include "FuzzSupport.h"
#include "refdata/CategoryDataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)brisvane::ReadCategoryDataSet(brisvane::fuzz::Text(data, size));
  return 0;
}
