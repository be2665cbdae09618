// A Shops product answer: its row, and whether a 404 page is "not found".
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "export/ShopProduct.h"
#include "net/HttpFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static const ServiceConfig config;
  const std::string_view text = fuzz::Text(data, size);
  (void)IsShopProductNotFound(text);
  const nlohmann::json answer = ParseAnswerJson(text);
  if (!answer.is_discarded()) (void)ExtractShopProduct(answer, "aBcD1234", config);
  return 0;
}
