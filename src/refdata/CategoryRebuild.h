#pragma once
// The category rebuild: the category page's lines to T02_Category2 and
// T03_Category3 rows.
#include <string>
#include <vector>

#include "refdata/RebuildResult.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// Lines before this index are page furniture and never examined.
inline constexpr std::size_t kCategoryScanFirstLine = 500;

// Reads the second- and third-level categories out of the page's lines by the
// marker lines around them. Pure: no database, no network.
std::vector<Category2Row> ScanCategoryPage(const std::vector<std::string>& lines);

// Downloads the category page, scans it and, when it held categories,
// replaces both tables in one transaction. Otherwise the old rows stay.
RebuildResult RebuildCategoryTables(ReferenceDatabase& db, const RebuildContext& context);

}  // namespace brisvane
