#pragma once
// Field extraction from an item answer: the fields are found by key pieces at
// fixed distances (the marketplace's member order), then cleaned by removing
// markers; the JSON escapes left in a text column are decoded last. The
// extraction never builds a JSON tree; the item step compares its result with
// one (ItemAnswer.h) to notice a changed layout.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServiceEndpoints.h"
#include "export/ItemRecord.h"

namespace brisvane {

// The record of the pieces of one item answer (SplitFields of its trimmed
// first line). Nothing when there are no pieces. A terminate flag that becomes
// set stops the scan; the caller then writes no row.
std::optional<ItemRecord> ExtractItem(const std::vector<std::string>& pieces,
                                      std::string_view itemId, const ServiceConfig& config,
                                      const std::atomic<bool>& terminate);

// The row of an item known only by its ID: the ID and the item page.
ItemRecord BareItemRecord(std::string_view itemId, const ServiceConfig& config);

// Trims and splits the first line of an answer, then ExtractItem. `pieces` is
// the caller's working list (kept between calls to save allocations).
std::optional<ItemRecord> ExtractItemFromLine(std::string_view firstLine, std::string_view itemId,
                                              const ServiceConfig& config,
                                              const std::atomic<bool>& terminate,
                                              std::vector<std::string>& pieces);

// "yyyy/MM/dd HH:mm" of a Unix time stamp in Japan time (UTC + 9 h), whatever
// the machine's time zone. The value is read as a decimal number (a fraction
// allowed; any other text counts as 0). Empty for 0 or less, and for a time
// past the year 9999 that the pattern cannot show.
std::string JapanListingTime(std::string_view updated);

}  // namespace brisvane
