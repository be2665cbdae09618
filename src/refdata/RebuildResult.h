#pragma once
// What a rebuild command reports to the window or the command line.
#include <functional>
#include <string>

#include "platform/HttpClient.h"

namespace brisvane {

class DpopProof;
class HttpFetch;
class Pacer;
class ScratchFile;
struct ServiceConfig;

// Progress text ("<n>件") while a rebuild writes its rows.
using RebuildProgress = std::function<void(const std::string& status)>;

// What a rebuild needs besides the database; all on the calling thread.
struct RebuildContext {
  const ServiceConfig& service;
  HttpFetch& fetch;
  const ScratchFile& scratch;
  Pacer& pacer;
  DpopProof& proofs;
  RebuildProgress progress;
};

enum class RebuildOutcome {
  Replaced,      // the table(s) now hold what was found
  NoAnswer,      // nothing usable arrived; the old rows stay
  NothingFound,  // the answer held no category or brand; the old rows stay
};

struct RebuildResult {
  RebuildOutcome outcome = RebuildOutcome::NoAnswer;
  int rows = 0;       // second-level categories, or brands written
  int childRows = 0;  // third-level categories
  int counted = 0;    // brands met in the list, written or not
  int rejected = 0;   // brands the database refused
  FetchResult fetch;  // how the download ended
  // "終了" after a rebuild, otherwise why the old rows were kept.
  std::string message;
};

inline constexpr const char* kRebuildDone = "終了";

// A rebuild reads only a complete answer: an error status or a body that broke
// off would replace whole tables with a part of them.
inline bool IsWholeAnswer(const FetchResult& fetch) { return fetch.Succeeded(); }

}  // namespace brisvane
