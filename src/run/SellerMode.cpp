#include "run/SellerMode.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "text/JsonText.h"
#include "run/RunPauses.h"
#include "run/SearchRequest.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// Downloads url into the scratch file; its first line, or nothing when there
// is no answer to read.
std::string FetchAnswer(RunContext& ctx, RequestKind kind, const std::string& url) {
  ctx.scratch.Clear();
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(),
      [&ctx, kind, &url] { return ctx.tokens.ExtraHeader(kind, "GET", url); },
      kind == RequestKind::SellerProfile ? AnswerKind::Profile : AnswerKind::ItemList);
  ctx.Record(r);
  // Down after the retries: unreachable. A seller that does not exist (404)
  // or another refusal of the request is "nothing found".
  if (IsRetried(r.outcome)) ctx.Halt(RunHalt::Unreachable, r);
  ctx.pacer.Pause(pauses::kAfterSellerList);
  if (!r.Succeeded()) return {};
  auto line = ctx.scratch.FirstLine();
  return line ? TrimCopy(*line) : std::string();
}

std::vector<std::string> PiecesOf(const std::string& answer) {
  std::vector<std::string> pieces;
  if (!answer.empty()) SplitFields(answer, pieces);
  return pieces;
}

// Where the next page of the item list starts: the pager ID of this page's
// last item, when the list says there is a next page.
std::optional<long long> NextPagerId(std::string_view answer) {
  if (MemberValue(answer, "has_next", MemberAt::First) != std::optional<std::string_view>("true")) {
    return std::nullopt;
  }
  auto value = MemberValue(answer, "pager_id", MemberAt::Last);
  if (!value) return std::nullopt;
  auto id = ParseInteger(Trim(*value));
  if (!id || *id <= 0) return std::nullopt;
  return *id;
}

}  // namespace

std::optional<int> ScannedSellItems(const std::vector<std::string>& pieces,
                                    const std::function<bool()>& stop) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (Trim(pieces[i]) == "num_sell_items" && i + 1 < pieces.size()) {
      std::string value = TrimCopy(pieces[i + 1]);
      RemoveAll(value, ":");
      auto n = ParseInteger(Trim(value));
      return (n && *n >= INT_MIN && *n <= INT_MAX) ? static_cast<int>(*n) : 0;
    }
    if (stop && stop()) break;
  }
  return std::nullopt;
}

void CollectSeller(RunContext& ctx, const ItemHandler& onItem) {
  ctx.itemLimit = 0;
  ctx.itemsDone = 0;
  const std::string sellerId = TrimCopy(ctx.conditions.sellerId);

  std::vector<std::string> pieces = PiecesOf(FetchAnswer(
      ctx, RequestKind::SellerProfile, endpoints::SellerProfileUrl(ctx.config, sellerId)));
  if (std::optional<int> listed = ScannedSellItems(pieces, [&ctx] { return ctx.Terminated(); })) {
    ctx.itemLimit = std::min(*listed, ctx.conditions.count);
  }
  if (ctx.itemLimit <= 0 || ctx.Terminated()) return;

  ctx.progressMax = ctx.itemLimit;
  ctx.host.ResetProgress(ctx.progressMax);

  // The bar follows the items here, as it follows the categories of a search.
  const ItemScan scan{"m", kSellerPageSize, true};
  std::string answer =
      FetchAnswer(ctx, RequestKind::SellerItems, endpoints::SellerItemsUrl(ctx.config, sellerId));
  PageWalk walk;
  walk.Add(ScanItemPieces(ctx, PiecesOf(answer), scan, onItem));
  // Further pages while the count asks for more. Pager IDs fall from page to
  // page; one that does not ends the walk, and so do pages that bring
  // nothing new.
  std::optional<long long> previous;
  while (walk.GoesOn() && ctx.itemsDone < ctx.itemLimit && !ctx.Terminated()) {
    std::optional<long long> next = NextPagerId(answer);
    if (!next || (previous && *next >= *previous)) break;
    previous = next;
    answer = FetchAnswer(ctx, RequestKind::SellerItems,
                         endpoints::SellerItemsUrl(ctx.config, sellerId, *next));
    walk.Add(ScanItemPieces(ctx, PiecesOf(answer), scan, onItem));
  }
}

}  // namespace brisvane
