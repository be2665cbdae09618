#pragma once
// How benchmarks shape the simulator's answers: the base of the addresses
// inside answers (a proxy in front of the simulator), the photo list of an
// item, and a rate limit on the first request for some items.
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "MarketSim.h"

namespace brisvane::sim::detail {

// The base for addresses inside the answer to request: the Host line it came
// with (loopback names only) when asked for, else options.linkBase, else ownBase.
std::string LinkBase(const MarketSimOptions& options, const SimRequest& request,
                     std::string_view ownBase);

// An items/get answer whose photo list (and photo paths) holds count photos
// named like the catalog's; the answer unchanged when it has no photo list.
std::string WithPhotoCount(std::string_view detail, int count, std::string_view base);

// Answers 429 to the first request for every n-th distinct item ID asked for
// (the n-th, 2n-th, ...), so the share of limited items is exact and the same
// in every run. Thread-safe.
class RateLimitPlan {
 public:
  explicit RateLimitPlan(int everyNth) : m_everyNth(everyNth) {}
  // True when this request is to be answered 429.
  bool Limits(const std::string& itemId);
  int Limited() const;

 private:
  const int m_everyNth;
  mutable std::mutex m_mutex;
  std::set<std::string, std::less<>> m_seen;
  int m_limited = 0;
};

}  // namespace brisvane::sim::detail
