#pragma once
// The row of a Shops product, read from its own endpoint's JSON answer (which
// shares no member with items/get) by the column table.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/ServiceEndpoints.h"
#include "export/ItemExtraction.h"

namespace brisvane {

// The 45 columns of a Shops product; nothing when the answer is no product
// (not an object, or without its `name`).
std::optional<ItemReading> ExtractShopProduct(const nlohmann::json& answer,
                                              std::string_view productId,
                                              const ServiceConfig& config);

// The row of a Shops product known only by its ID: the ID and the product page.
ItemRecord BareShopProductRecord(std::string_view productId, const ServiceConfig& config);

// Whether a 404 answer of the Shops endpoint is its "not found" (gRPC code 5),
// not some other page.
bool IsShopProductNotFound(std::string_view answerLine);

}  // namespace brisvane
