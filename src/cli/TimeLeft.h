#pragma once
// The command line's estimate of the time a run has left, counted in the
// fixed pauses still to come (they make up nearly all of a run's time).
#include <chrono>
#include <string>

namespace brisvane::cli {

struct RunPosition {
  int itemsLeft = 0;       // items of the current answer still to fetch
  int searchesLeft = 0;    // category searches not yet answered
  int itemsPerSearch = 0;  // items expected from each of them
  int sellerListsLeft = 0; // seller item lists not yet answered
};

std::chrono::milliseconds TimeLeft(const RunPosition& position);

// "残り約45秒", "残り約2分05秒", "残り約1時間02分" (rounded up to the second).
std::string TimeLeftText(std::chrono::milliseconds left);

}  // namespace brisvane::cli
