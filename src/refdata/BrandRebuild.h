#pragma once
// The brand rebuild: the brand-list answer to T04_Brand rows.
#include <string>
#include <vector>

#include "refdata/RebuildResult.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// One entry per "sub_name" entry met, in order; an entry whose brand could not
// be read has an empty code (counted, not written). Pure.
std::vector<BrandRow> ParseBrandEntries(const std::vector<std::string>& entries);

// Downloads the brand list (with a fresh DPoP proof), waits 500 ms, splits
// the first line and, when it held brands, replaces T04_Brand in one
// transaction. Otherwise the old rows stay.
RebuildResult RebuildBrandTable(ReferenceDatabase& db, const RebuildContext& context);

}  // namespace brisvane
