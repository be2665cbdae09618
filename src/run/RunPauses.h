#pragma once
// The fixed pauses of a run, between requests: the marketplace is asked at
// this pace, and the command line's time-left estimate counts them.
#include <chrono>

namespace brisvane::pauses {

inline constexpr std::chrono::milliseconds kAfterSearch{500};  // each search answer
inline constexpr std::chrono::milliseconds kAfterSellerList{
    800};                                                    // the seller's profile and item list
inline constexpr std::chrono::milliseconds kAfterItem{800};  // each item answer
inline constexpr std::chrono::milliseconds kAfterItemRead{100};  // reading an item answer

}  // namespace brisvane::pauses
