#pragma once
// The row of an item read from its parsed answer, column by column as the
// column table (ItemColumns.h) says: each cell from its member, never from
// words inside another member's value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/ServiceEndpoints.h"
#include "export/ItemRecord.h"

namespace brisvane {

// Which answer a row is read from.
enum class AnswerSource {
  Item,         // items/get's data object
  ShopProduct,  // a Shops product answer
};

struct ItemReading {
  ItemRecord record;
  // Columns whose member is missing, null where required, of an unexpected
  // type or an unknown value: the layout changed (ascending; empty when not).
  std::vector<int> layoutColumns;
};

// The 45 columns of the item itemId from root (see AnswerSource), with the
// page addresses config gives.
ItemReading ReadItemColumns(const nlohmann::json& root, AnswerSource source,
                            std::string_view itemId, const ServiceConfig& config);

// The row of an items/get answer; nothing when it holds no item (ItemData).
std::optional<ItemReading> ReadItemAnswer(const nlohmann::json& answer, std::string_view itemId,
                                          const ServiceConfig& config);

// The row of an item known only by its ID: the ID and the item page.
ItemRecord BareItemRecord(std::string_view itemId, const ServiceConfig& config);

// "yyyy/MM/dd HH:mm" of a Unix time stamp in Japan time (UTC + 9 h), whatever
// the machine's time zone. The value is read as a decimal number (a fraction
// allowed; any other text counts as 0). Empty for 0 or less, and for a time
// past the year 9999 that the pattern cannot show.
std::string JapanListingTime(std::string_view updated);

// "yyyy/MM/dd HH:mm" in Japan time of an ISO 8601 time ("2026-02-12T09:30:00Z",
// fraction and offset allowed); empty when it does not read as one.
std::string JapanTimeOfIso(std::string_view iso);

}  // namespace brisvane
