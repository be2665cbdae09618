#pragma once
// The category rebuild: the category page's lines to T02_Category2 and
// T03_Category3 rows.
#include <optional>
#include <string>
#include <vector>

#include "refdata/RebuildResult.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// Lines before this index are page furniture and never examined.
inline constexpr std::size_t kCategoryScanFirstLine = 500;

struct CategoryScan {
  // ct1Id: the number of the top block the row is in (1, 2, ...), or 0 before any.
  std::vector<Category2Row> rows;
  int topBlocks = 0;  // top categories counted (the last block number handed out)
  // The code each block's link names (its second-to-last piece), by block
  // number - 1; nothing for a link without one.
  std::vector<std::optional<long long>> topCodes;
};

// Reads the second- and third-level categories out of the page's lines by the
// marker lines around them. Pure: no database, no network.
CategoryScan ScanCategoryPage(const std::vector<std::string>& lines);

// Whether the page's last non-blank line closes the document ("</html>"): a
// page cut short lacks it, and its last top category would lose rows. Pure.
bool EndsItsDocument(const std::vector<std::string>& lines);

// Refills the three category tables from the site's category data set (the
// top list too; see TreeFromDataSet), after the same guards: a complete
// answer that holds categories and does not shrink the tables unconfirmed.
// When the site refuses the data set (a 4xx answer), the category page is
// read as below instead, and the closing message says which source was used.
//
// The page: downloads the category page and scans it. Each block's rows are filed under
// the T01_Category1 row whose code the block's link names, whatever order the
// page lists them in. Only a whole page whose blocks name every top category
// of the table once, and no other, and which does not shrink the tables (or
// whose shrink was confirmed) replaces both tables, in one transaction.
// Otherwise the old rows stay and the message names the code.
RebuildResult RebuildCategoryTables(ReferenceDatabase& db, const RebuildContext& context);

}  // namespace brisvane
