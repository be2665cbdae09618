#include "export/ProcessItem.h"

#include <vector>

#include "engine/RunPauses.h"
#include "export/ItemExtraction.h"
#include "export/PhotoSaver.h"

namespace brisvane {
namespace {

constexpr int kUnreachableAfterItems = 3;

// Counts an item that ended without a row. Three in a row failing the way a
// site that is down fails end the run as unreachable.
void SkipItem(RunContext& ctx, const FetchResult& r) {
  ++ctx.items.skipped;
  if (!IsRetried(r.outcome)) {
    ctx.items.skippedInARow = 0;  // the site answered: it is this item, not the site
    return;
  }
  if (++ctx.items.skippedInARow >= kUnreachableAfterItems) ctx.Halt(RunHalt::Unreachable, r);
}

}  // namespace

bool ProcessItem(RunContext& ctx, CsvWriter& csv, const std::string& itemId) {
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
    ctx.items.skippedInARow = 0;
    ++ctx.items.gone;
    return csv.WriteRow(BareItemRecord(itemId, ctx.config));
  }
  if (!r.Succeeded()) {
    SkipItem(ctx, r);
    return false;
  }
  ctx.items.skippedInARow = 0;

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
