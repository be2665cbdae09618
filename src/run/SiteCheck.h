#pragma once
// A health check of the marketplace as this program reads it: one search
// page, one personal listing, one Shops product and one seller, each answer
// read both ways (the scan and a JSON parse) and compared. Writes no CSV and
// nothing to the database.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "run/RunContext.h"

namespace brisvane {

struct SiteCheckStep {
  std::string what;  // "検索", "個人の出品", "Shops の商品", "出品者", "出品者の出品一覧"
  std::string method;  // "GET" or "POST"
  std::string url;
  FetchResult result;
  std::chrono::milliseconds took{0};
  bool readsAsExpected = false;
  std::string note;  // what was found, or what differed
};

enum class SiteCheckVerdict {
  AsExpected,   // every answer reads as the program expects
  Unexpected,   // some answer does not (named in its step)
  Unreachable,  // the site could not be reached
  Refused,      // the site answered 403
};

// Runs the check with ctx's conditions (its keyword; all categories), with
// the usual pauses; each step is handed to onStep as it ends.
SiteCheckVerdict CheckSite(RunContext& ctx,
                           const std::function<void(const SiteCheckStep&)>& onStep);

}  // namespace brisvane
