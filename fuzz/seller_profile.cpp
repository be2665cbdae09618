// A seller's profile answer: the number of listed items.
#include "FuzzSupport.h"
#include "run/SellerMode.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const std::string answer = TrimCopy(fuzz::Text(data, size));
  std::vector<std::string> pieces;
  if (!answer.empty()) SplitFields(answer, pieces);
  (void)ScannedSellItems(pieces);
  return 0;
}
