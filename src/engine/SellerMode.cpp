#include "engine/SellerMode.h"

#include <climits>

#include "engine/RunPauses.h"
#include "engine/SearchRequest.h"

namespace brisvane {
namespace {

constexpr int kListLimit = 30;

// Downloads url into the scratch file and splits its first line.
std::vector<std::string> FetchPieces(RunContext& ctx, RequestKind kind, const std::string& url) {
  ctx.scratch.Clear();
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(), [&ctx, kind, &url] { return ctx.tokens.ExtraHeader(kind, "GET", url); },
      kind == RequestKind::SellerProfile ? AnswerKind::Profile : AnswerKind::ItemList);
  ctx.Record(r);
  // Down after the retries: unreachable. A seller that does not exist (404)
  // or another refusal of the request is "nothing found".
  if (IsRetried(r.outcome)) ctx.Halt(RunHalt::Unreachable, r);
  ctx.pacer.Pause(pauses::kAfterSellerList);
  std::vector<std::string> pieces;
  if (!r.Succeeded()) return pieces;
  if (auto line = ctx.scratch.FirstLine()) SplitFields(Trim(*line), pieces);
  return pieces;
}

}  // namespace

void CollectSeller(RunContext& ctx, const ItemHandler& onItem) {
  ctx.itemLimit = 0;
  ctx.itemsDone = 0;
  const std::string sellerId = TrimCopy(ctx.conditions.sellerId);

  std::vector<std::string> pieces =
      FetchPieces(ctx, RequestKind::SellerProfile, endpoints::SellerProfileUrl(ctx.config, sellerId));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (Trim(pieces[i]) == "num_sell_items" && i + 1 < pieces.size()) {
      std::string value = TrimCopy(pieces[i + 1]);
      RemoveAll(value, ":");
      auto n = ParseInteger(Trim(value));
      ctx.itemLimit = (n && *n >= INT_MIN && *n <= INT_MAX) ? static_cast<int>(*n) : 0;
      int count = CountFromText(ctx.conditions.count);
      if (count < ctx.itemLimit) ctx.itemLimit = count;
      break;
    }
    if (ctx.Terminated()) break;
  }
  if (ctx.itemLimit <= 0 || ctx.Terminated()) return;

  ctx.progressMax = ctx.itemLimit;
  ctx.host.ResetProgress(ctx.progressMax);

  pieces = FetchPieces(ctx, RequestKind::SellerItems, endpoints::SellerItemsUrl(ctx.config, sellerId));
  // The bar follows the items here, as it follows the categories of a search.
  ScanItemPieces(ctx, pieces, ItemScan{"m", kListLimit, true}, onItem);
}

}  // namespace brisvane
