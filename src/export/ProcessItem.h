#pragma once
// One item: the detail request, the 45 fields, the photos and the CSV row.
#include <string>

#include "engine/RunContext.h"
#include "export/CsvWriter.h"

namespace brisvane {

// Requests the item's details, extracts its record, saves its photos and
// appends its row. Returns true when a row was written; the worker then sets
// ResultCode to 1. No answer, an empty first line or a cancel write no row.
bool ProcessItem(RunContext& ctx, CsvWriter& csv, const std::string& itemId);

}  // namespace brisvane
