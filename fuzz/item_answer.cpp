// An item answer: the row the scan makes of its first line, the JSON
// values beside it and the comparison of the two.
#include <atomic>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static const ServiceConfig config;
  static const std::atomic<bool> terminate{false};
  const std::string_view text = fuzz::Text(data, size);
  std::string line(text.substr(0, text.find('\n')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  std::vector<std::string> pieces;
  std::optional<ItemRecord> record = ExtractItemFromLine(line, "m10000000001", config, terminate, pieces);
  if (answer.is_discarded() || !record) return 0;
  if (const nlohmann::json* item = ItemData(answer)) {
    const std::vector<int> columns = LayoutMismatches(*item, *record);
    for (int column : columns) (void)MismatchColumnName(column);
    (void)LayoutMismatchLine(1, columns);
    TakeWholeTexts(*item, *record);
  }
  return 0;
}
