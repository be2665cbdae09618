#pragma once
// What the pieces of one collection run share: the download operations, the
// scratch file, the pacer, the tokens, the host, the cancel flag and the
// run's counters.
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "net/FileMessages.h"
#include "run/RunHost.h"
#include "run/SearchConditions.h"
#include "net/ServiceEndpoints.h"
#include "net/TokenSource.h"
#include "net/HttpFetch.h"
#include "export/RunLog.h"
#include "platform/Pacer.h"

namespace brisvane {

// Requests of a run, for the end-of-run summary and for telling "nothing
// found" from "site unreachable". A request counts once, however many
// attempts it took.
struct RequestStats {
  int requests = 0;
  int retries = 0;     // attempts after the first, over all requests
  int noAnswer = 0;    // ended without an answer (also after its retries)
  int httpErrors = 0;  // ended with a status that is no answer to use
  int siteDown = 0;    // ended as a site that is down does: no answer, cut short, 429, 5xx

  void Record(const FetchResult& r) {
    ++requests;
    retries += r.retries;
    if (r.outcome == FetchOutcome::Complete || r.outcome == FetchOutcome::Cancelled) return;
    if (r.answered)
      ++httpErrors;
    else
      ++noAnswer;
    if (IsRetried(r.outcome)) ++siteDown;
  }
  // Every request failed as a site that is down does (a 404 or another 4xx
  // is an answer: "nothing found").
  bool AllFailed() const { return requests > 0 && siteDown == requests; }
};

// Why a run stopped before its work was done.
enum class RunHalt {
  None,
  Refused,       // the marketplace answered 401 or 403
  Unreachable,   // a search, or three items in a row, failed after their retries
  SearchFailed,  // a search was answered with a 4xx or an answer over the size limit
  NotStored,     // a file of the run could not be written: the scratch file or a photo
};

// What became of the items of a run besides the rows written.
struct ItemStats {
  int skipped = 0;       // no complete answer after the retries: no row
  int gone = 0;          // 404: the row of ID and item page
  int failedPhotos = 0;  // photos that never came (the row was still written)
  int savedPhotos = 0;   // photos that became files
  int photoRetries = 0;
  int skippedInARow = 0;  // items in a row that failed as an unreachable site does
  std::chrono::steady_clock::time_point downSince;  // when the first of them began
  // Items whose answer was not laid out as expected (a member missing, null
  // or of another type; their rows were written all the same), and the
  // columns concerned.
  int layoutMismatches = 0;
  std::set<int> mismatchColumns;
};

// Whether a scan's item needs its row.
enum class ItemSeen {
  New,        // not asked for yet
  ThisRun,    // written by this run (or met once already)
  BeforeRun,  // held by the continued file or a file of known items
};

// The items a run has written, or found in the files it was given: each is
// asked for once per run, however often pages and categories repeat it.
struct ItemLedger {
  std::unordered_set<std::string> inFile;   // the continued file's items not met yet
  std::unordered_set<std::string> known;    // the known-items files' items not met yet
  std::unordered_set<std::string> written;  // rows of this run, and the files' items met
  int alreadyWritten = 0;                   // items of the continued file met by a scan
  int knownSkipped = 0;                     // items of the known-items files met by a scan
  bool skipsKnown = false;                  // the run was given items the user has

  // An item of the given files is counted the first time a scan meets it.
  ItemSeen Seen(const std::string& id) {
    if (written.contains(id)) return ItemSeen::ThisRun;
    if (MetFirstTime(inFile, id)) {
      ++alreadyWritten;
      return ItemSeen::BeforeRun;
    }
    if (MetFirstTime(known, id)) {
      ++knownSkipped;
      return ItemSeen::BeforeRun;
    }
    return ItemSeen::New;
  }

 private:
  bool MetFirstTime(std::unordered_set<std::string>& set, const std::string& id) {
    auto it = set.find(id);
    if (it == set.end()) return false;
    written.insert(std::move(set.extract(it).value()));
    return true;
  }
};

struct RunContext {
  RunContext(const ServiceConfig& config_, const SearchConditions& conditions_, HttpFetch& http_,
             ScratchFile& scratch_, Pacer& pacer_, TokenSource& tokens_, RunHost& host_,
             const std::atomic<bool>& terminate_)
      : config(config_),
        conditions(conditions_),
        http(http_),
        scratch(scratch_),
        pacer(pacer_),
        tokens(tokens_),
        host(host_),
        terminate(terminate_) {}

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
  ItemStats items;
  ItemLedger ledger;
  RunHalt halt = RunHalt::None;
  FetchResult haltCause;  // the request that halted the run
  // With NotStored: the file that could not be written and why.
  std::optional<FileFailure> fileFailure;
  FileRole fileRole = FileRole::Scratch;
  FileStep fileStep = FileStep::Write;

  // The run's log of failures; none for a site check.
  RunLog* log = nullptr;

  // An item's request gets the item's line in the log (skipped or gone), not
  // a request line besides.
  enum class FailureLine { Request, Item };

  // Reads a marketplace request's outcome: a refusal halts the run at once.
  void Record(const FetchResult& r, FailureLine line = FailureLine::Request) {
    marketStats.Record(r);
    if (line == FailureLine::Request && !r.Succeeded() && r.outcome != FetchOutcome::Cancelled) {
      LogFailure(RunLogKind::FailedRequest, r.url, r);
    }
    if (r.outcome == FetchOutcome::Refused) Halt(RunHalt::Refused, r);
    if (r.outcome == FetchOutcome::NotStored) {
      HaltOnFile(FailureOf(scratch.Path(), r.storeError), FileRole::Scratch, r);
    }
  }
  void LogFailure(RunLogKind kind, std::string subject, const FetchResult& r,
                  std::string_view note = {}) {
    if (log) log->Record(kind, std::move(subject), r, note);
  }
  // A file the run needs could not be written: the run stops, naming it.
  void HaltOnFile(FileFailure failure, FileRole role, const FetchResult& cause = {},
                  FileStep step = FileStep::Write) {
    if (halt != RunHalt::None) return;
    Halt(RunHalt::NotStored, cause);
    fileFailure = std::move(failure);
    fileRole = role;
    fileStep = step;
  }
  void Halt(RunHalt why, const FetchResult& cause) {
    if (halt != RunHalt::None) return;
    halt = why;
    haltCause = cause;
  }
  // Cancelled by the user, or halted by what the marketplace answered.
  bool Terminated() const {
    return halt != RunHalt::None || terminate.load(std::memory_order_relaxed);
  }
};

// An item a search or seller scan found.
struct FoundItem {
  std::string id;
  bool shopProduct = false;  // a Shops product: asked at its own endpoint, never at items/get
};

// Handed each item a search or seller scan finds.
using ItemHandler = std::function<void(RunContext&, const FoundItem&)>;

}  // namespace brisvane
