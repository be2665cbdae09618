#include "run/ProcessItem.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "run/RunPauses.h"
#include "export/ItemExtraction.h"
#include "run/PhotoSaver.h"
#include "export/ShopProduct.h"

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
// note: why an answer that arrived could not be used.
void SkipItem(RunContext& ctx, const std::string& itemId, const FetchResult& r,
              Clock::time_point itemStarted, std::string_view note = {}) {
  ++ctx.items.skipped;
  ctx.LogFailure(RunLogKind::SkippedItem, itemId, r, note);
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

// The row an answer reads as, counted when its layout was not as expected.
std::optional<ItemRecord> CountedRow(RunContext& ctx, std::optional<ItemReading> reading) {
  if (!reading) return std::nullopt;
  if (!reading->layoutColumns.empty()) {
    ++ctx.items.layoutMismatches;
    ctx.items.mismatchColumns.insert(reading->layoutColumns.begin(), reading->layoutColumns.end());
  }
  return std::move(reading->record);
}

}  // namespace

bool ProcessItem(RunContext& ctx, CsvWriter& csv, const FoundItem& item) {
  const auto started = Clock::now();
  const std::string& itemId = item.id;
  const std::string url = item.shopProduct ? endpoints::ShopProductUrl(ctx.config, itemId)
                                           : endpoints::ItemDetailUrl(ctx.config, itemId);
  // A request that fails leaves no file behind, so an older answer can never
  // be read as this item's.
  ctx.scratch.Clear();
  // Parsed once, by the check that the answer is whole.
  nlohmann::json answer;
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(),
      [&ctx, &url] { return ctx.tokens.ExtraHeader(RequestKind::ItemDetail, "GET", url); },
      item.shopProduct ? AnswerKind::ShopProduct : AnswerKind::Item, &answer);
  ctx.Record(r, RunContext::FailureLine::Item);
  ctx.pacer.Pause(pauses::kAfterItem);
  if (ctx.Terminated()) {
    // Cancelled or refused: no row for this item, and no item line; a refusal
    // that stopped the run is logged as the request it was.
    if (!r.Succeeded() && r.outcome != FetchOutcome::Cancelled)
      ctx.LogFailure(RunLogKind::FailedRequest, r.url, r);
    return false;
  }

  // A Shops product is gone when the endpoint says "not found" (gRPC code 5);
  // any other 404 there is a failed request.
  if (r.outcome == FetchOutcome::Gone && item.shopProduct &&
      !IsShopProductNotFound(ctx.scratch.FirstLine().value_or(std::string()))) {
    r.outcome = FetchOutcome::ClientError;
  }
  if (r.outcome == FetchOutcome::Gone) {
    // The listing existed when it was found: its row keeps the ID and the page.
    SiteAnswered(ctx);
    ++ctx.items.gone;
    ctx.LogFailure(RunLogKind::GoneItem, itemId, r);
    return csv.WriteRow(item.shopProduct ? BareShopProductRecord(itemId, ctx.config)
                                         : BareItemRecord(itemId, ctx.config));
  }
  if (!r.Succeeded()) {
    SkipItem(ctx, itemId, r, started);
    return false;
  }
  SiteAnswered(ctx);

  ctx.pacer.Pause(pauses::kAfterItemRead);
  if (ctx.Terminated()) return false;
  std::optional<ItemRecord> record =
      CountedRow(ctx, item.shopProduct ? ExtractShopProduct(answer, itemId, ctx.config)
                                       : ReadItemAnswer(answer, itemId, ctx.config));
  if (!record) {
    // No item in the answer: skipped like a cut answer, never a row.
    SkipItem(ctx, itemId, r, started, "答えに商品がありません");
    return false;
  }

  SavePhotos(ctx, *record);

  if (ctx.Terminated() || (*record)[col::ItemId].empty()) return false;
  return csv.WriteRow(*record);
}

}  // namespace brisvane
