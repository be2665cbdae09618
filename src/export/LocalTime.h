#pragma once
// A moment as the user's clock showed it, for the log and the report.
#include <chrono>
#include <string>

namespace brisvane {

// "2026-12-13 19:30:01" in local time.
std::string LocalTimeText(std::chrono::system_clock::time_point time);

}  // namespace brisvane
