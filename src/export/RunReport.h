#pragma once
// A run's result as one page to look at: the run's time and conditions, the
// counts, the price figures and histogram and the new rows, newest first.
// Self-contained HTML (inline style and SVG, no script; the thumbnails are
// the photos the run saved, or else the site's), so it opens in any browser
// offline.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "export/ItemRecord.h"

#include "platform/Outcome.h"

namespace brisvane {

struct RunReportCounts {
  int newRows = 0;  // rows this run wrote
  int known = 0;    // items already in the file or in the known files: not requested
  int skipped = 0;  // items without a complete answer: no row
  int gone = 0;     // items deleted from the marketplace
};

struct RunReportInput {
  std::string title;                                             // the output file's name
  std::optional<std::chrono::system_clock::time_point> started;  // the run's start
  std::vector<std::pair<std::string, std::string>> conditions;   // label, value (UTF-8)
  RunReportCounts counts;
  std::vector<ItemRecord> newRows;  // any order; the page shows them newest first
  // Item ID → the address of its first saved photo, relative to the page.
  std::unordered_map<std::string, std::string> savedThumbnails;
};

// One bar of the price histogram: prices from low up to (not including) high;
// the last bar may be open, holding every price from low up.
struct PriceBucket {
  long long low = 0;
  long long high = 0;
  int count = 0;
  bool open = false;
};

// The most bars the histogram has.
inline constexpr int kMaxPriceBuckets = 30;

// Buckets over the prices of rows (column 5, digits only; other rows are left
// out), empty buckets included. The width follows the data (the
// Freedman–Diaconis rule, twice the interquartile range over the cube root of
// the count) rounded up to 1, 2 or 5 times a power of ten, so the edges are
// round yen. Prices beyond the 29th bucket share an open last one, so a few
// far prices never squeeze the rest into one bar.
std::vector<PriceBucket> PriceHistogram(const std::vector<ItemRecord>& rows);

// The lowest, median and highest price of rows (prices as PriceHistogram
// reads them); nothing when no row has one.
struct PriceFigures {
  long long lowest = 0;
  long long median = 0;
  long long highest = 0;
};
std::optional<PriceFigures> PriceFiguresOf(const std::vector<ItemRecord>& rows);

// The address of a saved photo file as seen from the page's folder: relative,
// with '/' between folders and every byte that could end or change the
// address percent-encoded.
std::string RelativePhotoAddress(const std::filesystem::path& photo,
                                 const std::filesystem::path& pageFolder);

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
// IDs the file did not hold when the run began (knownBefore). photoDir: the
// folder the run saved photos into (empty: none), whose files the page then
// shows. Returns what went wrong, or done once the page is written.
Outcome WriteRunReportOfCsv(const std::filesystem::path& reportPath,
                            const std::filesystem::path& csvPath,
                            std::vector<std::pair<std::string, std::string>> conditions,
                            const RunReportCounts& counts,
                            const std::unordered_set<std::string>& knownBefore,
                            std::chrono::system_clock::time_point started,
                            const std::filesystem::path& photoDir);

}  // namespace brisvane
