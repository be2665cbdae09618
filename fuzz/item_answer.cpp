// An item answer: the text as the fetch reads it (mended where a strict
// decoder refuses it), then the row the column table reads from it.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "export/ItemExtraction.h"
#include "net/HttpFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static const ServiceConfig config;
  const nlohmann::json answer = ParseAnswerJson(fuzz::Text(data, size));
  if (answer.is_discarded()) return 0;
  if (const auto reading = ReadItemAnswer(answer, "m10000000001", config)) {
    for (int column : reading->layoutColumns) {
      if (column < 0 || column >= static_cast<int>(kItemColumns)) __builtin_trap();
    }
  }
  return 0;
}
