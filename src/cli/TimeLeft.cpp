/*
 * Estimates a run's remaining time from its pending pauses and formats it for the progress bar.
 * TimeLeft weights each non-negative count by its pause constant, TimeLeftText rounds up and
 * formats, and EstimateText appends the unanswered categories.
 */
#include "cli/TimeLeft.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "run/RunPauses.h"
#include "run/SearchRequest.h"

namespace brisvane::cli {

int PagesFor(int limit, int pageSize) {
  // Negative limits count as zero and ceiling division gives at least one page: limit 41 at
  // pageSize 20 gives (41 + 19) / 20 = 3.
  return std::max(1, (std::max(limit, 0) + pageSize - 1) / pageSize);
}

int FurtherPages(int limit, int done, int pageSize) {
  // As PagesFor never returns under one, done 0 of limit 41 at size 20 leaves 3 - 1 = 2 further
  // pages; the result never drops below zero.
  return std::max(0, PagesFor(limit, pageSize) - PagesFor(done, pageSize));
}

std::chrono::milliseconds TimeLeft(const RunPosition& p) {
  using namespace brisvane::pauses;
  auto count = [](int n) { return std::max(n, 0); };
  const auto perItem = kAfterItem + kAfterItemRead;
  return perItem * count(p.itemsLeft) +
         kAfterSearch * (count(p.searchPagesLeft) + count(p.searchesLeft)) +
         kAfterSellerList * count(p.sellerListsLeft);
}

std::string TimeLeftText(std::chrono::milliseconds left) {
  // Adding 999 rounds any partial second up: 60001 ms becomes 61 seconds and reads 1分01秒.
  const long long seconds = (left.count() + 999) / 1000;
  char text[64];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "残り約%lld秒", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "残り約%lld分%02lld秒", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "残り約%lld時間%02lld分", seconds / 3600, seconds / 60 % 60);
  }
  return text;
}

std::string EstimateText(const RunPosition& position) {
  std::string text = TimeLeftText(TimeLeft(position));
  if (position.searchesLeft > 0) text += " + " + std::to_string(position.searchesLeft) + "分類";
  return text;
}

}  // namespace brisvane::cli
