// A page of a seller's item list: its items and the pager of the next page.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "net/HttpFetch.h"
#include "run/ListPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const nlohmann::json answer = ParseAnswerJson(fuzz::Text(data, size));
  if (answer.is_discarded()) return 0;
  const ListPage page = ReadSellerItems(answer);
  for (const FoundItem& item : page.items) {
    if (item.id.empty()) __builtin_trap();
  }
  return 0;
}
