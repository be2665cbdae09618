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

// A result that would shrink a table: the rows found and the rows held now
// (for the category rebuild, second- and third-level rows together).
struct ShrinkQuestion {
  int found = 0;
  int current = 0;
};
// True replaces the rows anyway. Not set: a shrinking result is refused.
using ConfirmShrink = std::function<bool(const ShrinkQuestion&)>;

// A rebuild that finds fewer than 90 % of the current rows most likely read a
// damaged or partial answer, so it needs the user's word to go on.
inline bool IsShrinking(const ShrinkQuestion& rows) {
  return static_cast<long long>(rows.found) * 10 < static_cast<long long>(rows.current) * 9;
}

// What a rebuild needs besides the database; all on the calling thread.
struct RebuildContext {
  const ServiceConfig& service;
  HttpFetch& fetch;
  const ScratchFile& scratch;
  Pacer& pacer;
  DpopProof& proofs;
  RebuildProgress progress;
  ConfirmShrink confirmShrink = {};
  // A brand row the database refused, as one line with its values, for the
  // front end to name.
  std::function<void(const std::string& line)> rejectedRow = {};
};

enum class RebuildOutcome {
  Replaced,      // the table(s) now hold what was found
  NoAnswer,      // nothing usable arrived; the old rows stay
  NothingFound,  // the answer held no category or brand; the old rows stay
  Mismatch,      // a complete answer of another layout; the old rows stay
  Shrinking,     // fewer than 90 % of the current rows, not confirmed; the old rows stay
};

struct RebuildResult {
  RebuildOutcome outcome = RebuildOutcome::NoAnswer;
  int topRows = 0;        // top categories written (by a rebuild that refills the top list)
  int rows = 0;           // second-level categories, or brands written
  int childRows = 0;      // third-level categories
  int counted = 0;        // brands met in the list, written or not
  int rejected = 0;       // brands the database refused
  int withoutCode = 0;    // brands left out for an ID that is not a whole number
  int duplicates = 0;     // brands left out for an ID met before
  int nulRemoved = 0;     // NUL characters taken out of brand names
  bool usedPage = false;  // the data set was refused: the older source was read
  ShrinkQuestion shrink;  // with Shrinking: what was found and what is held
  FetchResult fetch;      // how the download ended
  // "終了" after a rebuild, otherwise why the old rows were kept.
  std::string message;
};

inline constexpr const char* kRebuildDone = "終了";

// A rebuild reads only a complete answer: an error status or a body that broke
// off would replace whole tables with a part of them.
inline bool IsWholeAnswer(const FetchResult& fetch) { return fetch.Succeeded(); }

}  // namespace brisvane
