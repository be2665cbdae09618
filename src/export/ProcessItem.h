#pragma once
// One item: the detail request, the 45 fields, the photos and the CSV row.
#include <string>

#include "engine/RunContext.h"
#include "export/CsvWriter.h"

namespace brisvane {

// Requests the item's details, extracts its record, saves its photos and
// appends its row. Returns true when a row was written; the worker then sets
// ResultCode to 1. Only a complete answer is read; a 404 writes the row of ID
// and item page (counted as gone); any other failure after the retries writes
// no row and counts the item as skipped, and the third such item in a row
// halts the run as unreachable. A cancel or a refusal writes no row.
bool ProcessItem(RunContext& ctx, CsvWriter& csv, const std::string& itemId);

}  // namespace brisvane
