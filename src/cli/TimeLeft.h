#pragma once
// The command line's estimate of the time a run has left, counted in the
// fixed pauses still to come (they make up nearly all of a run's time). Only
// what is known counts: the items and pages of the current answer and the
// requests already planned. Categories not yet answered add their search's
// pause, which is certain, and are shown apart, as their items are not known.
#include <chrono>
#include <string>

namespace brisvane::cli {

struct RunPosition {
  int itemsLeft = 0;        // items of the current answer still to fetch
  int searchesLeft = 0;     // category searches not yet answered
  int sellerListsLeft = 0;  // pages of the seller's item list not yet answered
  int searchPagesLeft = 0;  // further result pages of the current search
};

std::chrono::milliseconds TimeLeft(const RunPosition& position);

// The pages a list of limit items takes (at least the first).
int PagesFor(int limit, int pageSize);
// The pages still to be asked for when done of limit items were handed on
// (the page of the item being fetched was asked for already).
int FurtherPages(int limit, int done, int pageSize);

// "残り約45秒", "残り約2分05秒", "残り約1時間02分" (rounded up to the second).
std::string TimeLeftText(std::chrono::milliseconds left);
// The estimate as the bar shows it: the time left, then "+ 3分類" while
// categories are not yet answered.
std::string EstimateText(const RunPosition& position);

}  // namespace brisvane::cli
