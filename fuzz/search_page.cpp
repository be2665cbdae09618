// A search answer: the result count, the items of the page and the next
// page's token.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "net/HttpFetch.h"
#include "run/ListPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  const nlohmann::json answer = ParseAnswerJson(fuzz::Text(data, size));
  if (answer.is_discarded()) return 0;
  const ListPage page = ReadSearchPage(answer);
  for (const FoundItem& item : page.items) {
    if (item.id.empty()) __builtin_trap();  // an item is never handed on without its ID
  }
  return 0;
}
