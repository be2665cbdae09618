#pragma once
// What the pieces of one collection run share: the download operations, the
// scratch file, the pacer, the tokens, the host, the cancel flag and the
// run's counters.
#include <atomic>
#include <functional>
#include <string>

#include "engine/RunHost.h"
#include "engine/SearchConditions.h"
#include "engine/ServiceEndpoints.h"
#include "engine/TokenSource.h"
#include "engine/Unicommon.h"
#include "platform/Pacer.h"

namespace brisvane {

// Requests of a run, for the end-of-run summary and for telling "nothing
// found" from "site unreachable".
struct RequestStats {
  int requests = 0;
  int noAnswer = 0;     // connection failed, timed out, closed without answer
  int httpErrors = 0;   // answered with a status of 400 or above

  void Record(const FetchResult& r) {
    ++requests;
    if (!r.answered) ++noAnswer;
    else if (r.status >= 400) ++httpErrors;
  }
  bool AllFailed() const { return requests > 0 && noAnswer + httpErrors == requests; }
};

struct RunContext {
  RunContext(const ServiceConfig& config_, const SearchConditions& conditions_, HttpFetch& http_,
             ScratchFile& scratch_, Pacer& pacer_, TokenSource& tokens_, RunHost& host_,
             const std::atomic<bool>& terminate_)
      : config(config_), conditions(conditions_), http(http_), scratch(scratch_), pacer(pacer_),
        tokens(tokens_), host(host_), terminate(terminate_) {}

  const ServiceConfig& config;
  const SearchConditions& conditions;
  HttpFetch& http;
  ScratchFile& scratch;
  Pacer& pacer;
  TokenSource& tokens;
  RunHost& host;
  const std::atomic<bool>& terminate;

  // Worker-unit state of the current category search or seller run.
  int itemLimit = 0;
  int itemsDone = 0;
  int progressMax = 0;
  std::string topCategoryCode;
  std::string categoryLabel;

  RequestStats marketStats;  // search, item, seller requests

  bool Terminated() const { return terminate.load(std::memory_order_relaxed); }
};

// Handed each item ID a search or seller scan finds.
using ItemHandler = std::function<void(RunContext&, const std::string& itemId)>;

}  // namespace brisvane
