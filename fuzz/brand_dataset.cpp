// Today's brand data set: the brands and their spellings.
#include "FuzzSupport.h"
#include "refdata/BrandRebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)brisvane::ReadBrandDataSet(brisvane::fuzz::Text(data, size));
  return 0;
}
