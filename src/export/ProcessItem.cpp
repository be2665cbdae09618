#include "export/ProcessItem.h"

#include <chrono>
#include <vector>

#include "engine/RunPauses.h"
#include "export/ItemExtraction.h"
#include "export/PhotoSaver.h"

namespace brisvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUnreachableAfterItems = 3;
// Items failing in a row for this long end the run too, so an outage ends it
// within two minutes even when each request waits out its time-outs.
constexpr std::chrono::seconds kUnreachableAfter{90};

// The site answered: the next failure starts a new streak, with retries.
void SiteAnswered(RunContext& ctx) {
  ctx.items.skippedInARow = 0;
  ctx.http.AllowRetries(true);
}

// Counts an item that ended without a row. Items in a row failing the way a
// site that is down fails (three, or for 90 seconds) end the run as
// unreachable; while they fail, requests are not retried.
void SkipItem(RunContext& ctx, const FetchResult& r, Clock::time_point itemStarted) {
  ++ctx.items.skipped;
  if (!IsRetried(r.outcome)) {
    SiteAnswered(ctx);  // it is this item, not the site
    return;
  }
  if (ctx.items.skippedInARow++ == 0) ctx.items.downSince = itemStarted;
  ctx.http.AllowRetries(false);
  if (ctx.items.skippedInARow >= kUnreachableAfterItems ||
      Clock::now() - ctx.items.downSince >= kUnreachableAfter) {
    ctx.Halt(RunHalt::Unreachable, r);
  }
}

}  // namespace

bool ProcessItem(RunContext& ctx, CsvWriter& csv, const std::string& itemId) {
  const auto started = Clock::now();
  const std::string url = endpoints::ItemDetailUrl(ctx.config, itemId);
  // A request that fails leaves no file behind, so an older answer can never
  // be read as this item's.
  ctx.scratch.Clear();
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(),
      [&ctx, &url] { return ctx.tokens.ExtraHeader(RequestKind::ItemDetail, "GET", url); },
      AnswerKind::Item);
  ctx.Record(r);
  ctx.pacer.Pause(pauses::kAfterItem);
  if (ctx.Terminated()) return false;  // cancelled or refused: no row for this item

  if (r.outcome == FetchOutcome::Gone) {
    // The listing existed when it was found: its row keeps the ID and the page.
    SiteAnswered(ctx);
    ++ctx.items.gone;
    return csv.WriteRow(BareItemRecord(itemId, ctx.config));
  }
  if (!r.Succeeded()) {
    SkipItem(ctx, r, started);
    return false;
  }
  SiteAnswered(ctx);

  std::optional<std::string> line = ctx.scratch.FirstLine();
  if (!line) return false;
  std::vector<std::string> pieces;
  SplitFields(Trim(*line), pieces);
  ctx.pacer.Pause(pauses::kAfterItemRead);

  std::optional<ItemRecord> record = ExtractItem(pieces, itemId, ctx.config, ctx.terminate);
  if (!record) return false;

  if (!ctx.Terminated()) SavePhotos(ctx, *record);

  if (ctx.Terminated() || (*record)[col::ItemId].empty()) return false;
  return csv.WriteRow(*record);
}

}  // namespace brisvane
