#pragma once
// The former reading of items/get answers (a comma scan, then a cross-check
// with the parsed answer), for comparison in the item benchmark only.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/ServiceEndpoints.h"
#include "export/ItemRecord.h"

namespace brisvane::baseline {

std::optional<ItemRecord> ExtractItemFromLine(std::string_view firstLine, std::string_view itemId,
                                              const ServiceConfig& config,
                                              const std::atomic<bool>& terminate,
                                              std::vector<std::string>& pieces);
void TakeWholeTexts(const nlohmann::json& data, ItemRecord& record);
std::vector<int> LayoutMismatches(const nlohmann::json& data, const ItemRecord& scanned);

}  // namespace brisvane::baseline
