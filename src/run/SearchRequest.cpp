#include "run/SearchRequest.h"

#include "run/CategoryRows.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "run/ListPages.h"
#include "run/RunPauses.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

constexpr std::string_view kOpening =
    R"({"userId":"","pageSize":120,"pageToken":"","searchSessionId":")";
// Where the page token's text goes in a body.
constexpr std::size_t kPageTokenAt = kOpening.find(R"("pageToken":")") + 13;
constexpr std::string_view kFixedConditions =
    R"(","indexRouting":"INDEX_ROUTING_UNSPECIFIED","thumbnailTypes":[],"searchCondition":{"excludeKeyword":"","sizeId":[],"sellerId":[],"shippingFromArea":[],"shippingMethod":[],"colorId":[],"hasCoupon":false,"attributes":[],"itemTypes":[)";
// Without Shops products the site leaves them out itself, so pages and the
// count are not spent on them.
constexpr std::string_view kPersonalListingsOnly = R"("ITEM_TYPE_MERCARI")";
constexpr std::string_view kClosing = R"(},"defaultDatasets":[],"serviceFrom":"suruga"})";

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A price box's text, or 0 when it is empty or not all digits.
std::string PriceText(const std::string& box) {
  std::string_view t = Trim(box);
  if (!AllDigits(t)) return "0";
  // The digit box lets "0300" through; a JSON number has no leading zero.
  std::size_t first = t.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(t.substr(first));
}

}  // namespace

void ShowRunStatus(RunContext& ctx) {
  const SearchConditions& c = ctx.conditions;
  std::string label =
      c.sellerMode ? "出品者 [" + TrimCopy(c.sellerId) + "] 商品情報" : ctx.categoryLabel;
  ctx.host.ShowStatus(label + " : " + std::to_string(ctx.itemsDone) + "/" +
                      std::to_string(ctx.itemLimit) + "件 取得中");
  ctx.host.CountItems(ctx.itemsDone, ctx.itemLimit);
}

std::string BuildSearchBody(RunContext& ctx, int treePosition) {
  const SearchConditions& c = ctx.conditions;
  std::string body;
  body.reserve(1024);
  body += kOpening;
  // The session value comes from outside: escaped so it cannot change the JSON.
  body += JsonEscape(ctx.tokens.SearchSession());
  body += kFixedConditions;
  if (!c.shopProducts) body += kPersonalListingsOnly;
  body += "]";

  if (treePosition < 0) {
    if (c.topCategory > 0) {
      ctx.topCategoryCode = "0";
      if (c.topCategoryCode) ctx.topCategoryCode = *c.topCategoryCode;
      body += R"(,"categoryId":[)" + ctx.topCategoryCode + "]";
      ctx.categoryLabel = c.topCategoryText;
    } else {
      body += R"(,"categoryId":[0])";
      ctx.categoryLabel = "全カテゴリ";
    }
  } else if (static_cast<std::size_t>(treePosition) < c.tree.size()) {
    const TreeNodeInfo& node = c.tree[static_cast<std::size_t>(treePosition)];
    body += R"(,"categoryId":[)" + TrimCopy(node.code) + "]";
    ctx.categoryLabel = TreeNodeLabel(c.tree, static_cast<std::size_t>(treePosition));
  } else {
    // A position the tree does not hold searches nothing narrower than all.
    body += R"(,"categoryId":[0])";
    ctx.categoryLabel.clear();
  }

  body += R"(,"keyword":")" + JsonEscape(Trim(c.keyword)) + "\"";
  body += R"(,"brandId":[)" + c.brandCode + "]";
  body += R"(,"priceMin":)" + PriceText(c.priceMin);
  body += R"(,"priceMax":)" + PriceText(c.priceMax);
  body += ChoiceOf(c.shipping).request;
  body += ChoiceOf(c.status).request;
  body += ChoiceOf(c.order).request;

  std::string conditions;
  for (const Choice<ItemCondition>& condition : kItemConditions) {
    if (!Wanted(c.conditions, condition.value)) continue;
    if (!conditions.empty()) conditions += ",";
    conditions += condition.request;
  }
  body += R"(,"itemConditionId":[)" + conditions + "]";
  body += kClosing;
  return body;
}

namespace {

// Posts one page's body; the page read from the answer, empty when there is
// no answer to read. A search that still fails after its retries means the
// site is down: the run ends as unreachable; one answered with a 4xx or too
// large an answer ends it as a failed search.
ListPage FetchSearchPage(RunContext& ctx, const std::string& body) {
  ctx.scratch.Clear();
  const std::string url = endpoints::SearchUrl(ctx.config);
  nlohmann::json answer;
  FetchResult r = ctx.http.PostToFile(
      body, ctx.scratch.Path(), std::string(endpoints::kSearchPath),
      endpoints::ItemPageRoot(ctx.config),
      [&ctx, &url] { return ctx.tokens.ExtraHeader(RequestKind::Search, "POST", url); }, &answer);
  ctx.Record(r);
  if (IsRetried(r.outcome)) ctx.Halt(RunHalt::Unreachable, r);
  // A search the site would not answer (a 4xx, an answer past the limit) is
  // no "nothing found": the user must learn the search failed.
  const bool rejected = r.outcome == FetchOutcome::ClientError || r.outcome == FetchOutcome::Gone ||
                        r.outcome == FetchOutcome::TooLarge;
  if (rejected) ctx.Halt(RunHalt::SearchFailed, r);
  ctx.pacer.Pause(pauses::kAfterSearch);
  if (!r.Succeeded()) return {};
  return ReadSearchPage(answer);
}

}  // namespace

std::string SearchBodyForPage(const std::string& body, std::string_view pageToken) {
  std::string page = body;
  // The token is JSON string text as the answer gave it: it goes in unchanged.
  if (page.compare(0, kPageTokenAt, kOpening.substr(0, kPageTokenAt)) == 0) {
    page.insert(kPageTokenAt, pageToken);
  }
  return page;
}

void SearchCategory(RunContext& ctx, const std::string& body, const ItemHandler& onItem) {
  ctx.itemLimit = 0;
  ctx.itemsDone = 0;

  ListPage page = FetchSearchPage(ctx, body);
  if (page.count) ctx.itemLimit = std::min(*page.count, ctx.conditions.count);

  if (ctx.itemLimit <= 0 || ctx.Terminated()) {
    ShowRunStatus(ctx);
    return;
  }

  const ItemScan scan{kSearchPageSize, false};
  PageWalk walk;
  // Only newest first do the known items follow the new ones.
  KnownStreak streak(ctx.ledger.skipsKnown && ctx.conditions.order == ListOrder::Newest
                         ? ctx.conditions.knownStreak
                         : 0);
  walk.Add(HandItems(ctx, page.items, scan, onItem, &streak));
  // Further pages while the count asks for more. A page that names itself as
  // the next one ends the walk, and so do pages that bring nothing new and
  // a streak of items the user has.
  std::string token = page.nextPageToken;
  while (!token.empty() && walk.GoesOn() && !streak.Ended() && ctx.itemsDone < ctx.itemLimit &&
         !ctx.Terminated()) {
    page = FetchSearchPage(ctx, SearchBodyForPage(body, token));
    token = page.nextPageToken == token ? std::string() : std::move(page.nextPageToken);
    walk.Add(HandItems(ctx, page.items, scan, onItem, &streak));
  }
}

PageScan HandItems(RunContext& ctx, const std::vector<FoundItem>& items, const ItemScan& scan,
                   const ItemHandler& onItem, KnownStreak* streak) {
  PageScan page;
  // An ID met again on this page is passed over like any repeat of the run,
  // and so is one written on an earlier page, in an earlier category or in
  // the continued file: none is asked for again or counted.
  std::unordered_set<std::string> metHere;
  for (const FoundItem& item : items) {
    ++page.found;
    const bool wanted = !item.shopProduct || ctx.conditions.shopProducts;
    const bool hand =
        wanted && metHere.insert(item.id).second && ctx.ledger.Seen(item.id) == ItemSeen::New;
    if (wanted && streak) streak->Add(!hand);
    if (hand) {
      ++ctx.itemsDone;
      ++page.handed;
      ShowRunStatus(ctx);
      if (scan.stepProgress) ctx.host.StepProgress();
      onItem(ctx, item);
    }
    if (page.handed >= scan.pageLimit || ctx.itemsDone >= ctx.itemLimit || ctx.Terminated() ||
        (streak && streak->Ended())) {
      break;
    }
  }
  return page;
}

}  // namespace brisvane
