#pragma once
// One item: the detail request, the 45 fields, the photos and the CSV row.
#include <string>

#include "run/RunContext.h"
#include "export/CsvWriter.h"

namespace brisvane {

// Requests the item's details (a personal listing at items/get, a Shops
// product at its own endpoint), extracts its record, saves its photos and
// appends its row. Returns true when a row was written; the worker then sets
// ResultCode to 1. Only a complete answer that holds an item is read; a 404
// writes the row of ID and item page (counted as gone); any other failure
// after the retries, or an answer without an item, writes no row and counts
// the item as skipped, and the third failure of the site in a row halts the
// run as unreachable. A cancel or a refusal writes no row. A personal
// listing whose answer does not read as the scan read it is counted in
// ctx.items (its row is written all the same).
bool ProcessItem(RunContext& ctx, CsvWriter& csv, const FoundItem& item);

}  // namespace brisvane
