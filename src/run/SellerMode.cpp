#include "run/SellerMode.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "run/ListPages.h"
#include "run/RunPauses.h"
#include "run/SearchRequest.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// Downloads url into the scratch file; the parsed answer, null when there is
// no answer to read.
nlohmann::json FetchAnswer(RunContext& ctx, RequestKind kind, const std::string& url) {
  ctx.scratch.Clear();
  nlohmann::json answer;
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(),
      [&ctx, kind, &url] { return ctx.tokens.ExtraHeader(kind, "GET", url); },
      kind == RequestKind::SellerProfile ? AnswerKind::Profile : AnswerKind::ItemList, &answer);
  ctx.Record(r);
  // Down after the retries: unreachable. A seller that does not exist (404)
  // or another refusal of the request is "nothing found".
  if (IsRetried(r.outcome)) ctx.Halt(RunHalt::Unreachable, r);
  ctx.pacer.Pause(pauses::kAfterSellerList);
  if (!r.Succeeded()) return nullptr;
  return answer;
}

}  // namespace

void CollectSeller(RunContext& ctx, const ItemHandler& onItem) {
  ctx.itemLimit = 0;
  ctx.itemsDone = 0;
  const std::string sellerId = TrimCopy(ctx.conditions.sellerId);

  const ListPage profile =
      ReadSellerProfile(FetchAnswer(ctx, RequestKind::SellerProfile,
                                    endpoints::SellerProfileUrl(ctx.config, sellerId)),
                        sellerId);
  if (profile.count) ctx.itemLimit = std::min(*profile.count, ctx.conditions.count);
  if (ctx.itemLimit <= 0 || ctx.Terminated()) return;

  ctx.progressMax = ctx.itemLimit;
  ctx.host.ResetProgress(ctx.progressMax);

  // The bar follows the items here, as it follows the categories of a search.
  const ItemScan scan{kSellerPageSize, true};
  ListPage page = ReadSellerItems(
      FetchAnswer(ctx, RequestKind::SellerItems, endpoints::SellerItemsUrl(ctx.config, sellerId)));
  PageWalk walk;
  walk.Add(HandItems(ctx, page.items, scan, onItem));
  // Further pages while the count asks for more. Pager IDs fall from page to
  // page; one that does not ends the walk, and so do pages that bring
  // nothing new.
  std::optional<long long> previous;
  while (walk.GoesOn() && ctx.itemsDone < ctx.itemLimit && !ctx.Terminated()) {
    const std::optional<long long> next = page.nextPager;
    if (!next || (previous && *next >= *previous)) break;
    previous = next;
    page = ReadSellerItems(FetchAnswer(ctx, RequestKind::SellerItems,
                                       endpoints::SellerItemsUrl(ctx.config, sellerId, *next)));
    walk.Add(HandItems(ctx, page.items, scan, onItem));
  }
}

}  // namespace brisvane
