// A seller's profile answer: the number of listed items.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "net/HttpFetch.h"
#include "run/ListPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const nlohmann::json answer = ParseAnswerJson(fuzz::Text(data, size));
  if (!answer.is_discarded()) (void)ReadSellerProfile(answer, "123456789");
  return 0;
}
