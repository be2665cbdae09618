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

struct CategoryScan {
  std::vector<Category2Row> rows;
  int topBlocks = 0;  // top categories counted (the last CT1_ID handed out)
};

// Reads the second- and third-level categories out of the page's lines by the
// marker lines around them. Pure: no database, no network.
CategoryScan ScanCategoryPage(const std::vector<std::string>& lines);

// Whether the page's last non-blank line closes the document ("</html>"): a
// page cut short lacks it, and its last top category would lose rows. Pure.
bool EndsItsDocument(const std::vector<std::string>& lines);

// Downloads the category page and scans it. Only a whole page that holds a
// block for every top category of T01_Category1 and does not shrink the tables
// (or whose shrink was confirmed) replaces both tables, in one transaction.
// Otherwise the old rows stay.
RebuildResult RebuildCategoryTables(ReferenceDatabase& db, const RebuildContext& context);

}  // namespace brisvane
