#pragma once
// A run's result as one page to look at: the conditions, the counts, a price
// histogram and the new rows, newest first. Self-contained HTML (inline style
// and SVG, no script, nothing fetched but the thumbnails), so it opens in any
// browser offline.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "export/ItemRecord.h"

namespace brisvane {

struct RunReportCounts {
  int newRows = 0;  // rows this run wrote
  int known = 0;    // items already in the file or in the known files: not requested
  int skipped = 0;  // items without a complete answer: no row
  int gone = 0;     // items deleted from the marketplace
};

struct RunReportInput {
  std::string title;                                            // the output file's name
  std::vector<std::pair<std::string, std::string>> conditions;  // label, value (UTF-8)
  RunReportCounts counts;
  std::vector<ItemRecord> newRows;  // any order; the page shows them newest first
};

// One bar of the price histogram: prices from low up to (not including) high.
struct PriceBucket {
  long long low = 0;
  long long high = 0;
  int count = 0;
};

// Buckets of a round width (1, 2 or 5 times a power of ten) over the prices
// of rows (column 5, digits only; other rows are left out), at most 12,
// empty buckets included.
std::vector<PriceBucket> PriceHistogram(const std::vector<ItemRecord>& rows);

// The line in the page's head that tells it is one of ours: a file that
// lacks it is never written over.
inline constexpr std::string_view kRunReportMarker =
    "<meta name=\"generator\" content=\"Brisvane run report\">";

std::string RenderRunReport(const RunReportInput& input);

// Whether a file's first bytes are those of a page RenderRunReport made.
bool IsRunReportHead(std::string_view head);

// Writes the page to path, replacing a file there only with a whole page;
// false when it could not be written whole.
bool WriteRunReport(const std::filesystem::path& path, const RunReportInput& input);

// The page of a run that wrote csvPath: its new rows are the file's rows whose
// IDs the file did not hold when the run began (knownBefore). Returns what went
// wrong, or an empty text once the page is written.
std::string WriteRunReportOfCsv(const std::filesystem::path& reportPath,
                                const std::filesystem::path& csvPath,
                                std::vector<std::pair<std::string, std::string>> conditions,
                                const RunReportCounts& counts,
                                const std::unordered_set<std::string>& knownBefore);

}  // namespace brisvane
