// The brand list answer.
#include "FuzzSupport.h"
#include "refdata/BrandRebuild.h"

// Hands each fuzz input, as text, to ReadBrandList and ignores what it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)brisvane::ReadBrandList(brisvane::fuzz::Text(data, size));
  return 0;
}
