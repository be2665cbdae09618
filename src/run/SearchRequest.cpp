#include "run/SearchRequest.h"

#include "run/CategoryRows.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "text/JsonText.h"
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

int ToIntOrZero(std::string_view text) {
  auto v = ParseInteger(text);
  if (!v || *v < INT_MIN || *v > INT_MAX) return 0;
  return static_cast<int>(*v);
}

std::string_view ShippingPart(int index) {
  switch (index) {
    case 1:
      return R"(,"shippingPayerId":[2])";
    case 2:
      return R"(,"shippingPayerId":[1])";
    default:
      return R"(,"shippingPayerId":[])";
  }
}

std::string_view StatusPart(int index) {
  switch (index) {
    case 1:
      return R"(,"status":["STATUS_ON_SALE"])";
    case 2:
      return R"(,"status":["STATUS_SOLD_OUT"])";
    default:
      return R"(,"status":[])";
  }
}

std::string_view OrderPart(int index) {
  switch (index) {
    case 1:
      return R"(,"sort":"SORT_PRICE","order":"ORDER_ASC")";
    case 2:
      return R"(,"sort":"SORT_PRICE","order":"ORDER_DESC")";
    case 3:
      return R"(,"sort":"SORT_CREATED_TIME","order":"ORDER_DESC")";
    case 4:
      return R"(,"sort":"SORT_NUM_LIKES","order":"ORDER_DESC")";
    default:
      return R"(,"sort":"SORT_SCORE","order":"ORDER_DESC")";
  }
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
  body += ShippingPart(c.shipping);
  body += StatusPart(c.status);
  body += OrderPart(c.order);

  std::string conditions;
  for (std::size_t i = 0; i < c.conditions.size(); ++i) {
    if (!c.conditions[i]) continue;
    if (!conditions.empty()) conditions += ",";
    conditions += std::to_string(i + 1);
  }
  body += R"(,"itemConditionId":[)" + conditions + "]";
  body += kClosing;
  return body;
}

namespace {

// Posts one page's body; the answer's first line, or nothing when there is no
// answer to read. A search that still fails after its retries means the site
// is down: the run ends as unreachable; one answered with a 4xx or too large
// an answer ends it as a failed search.
std::string FetchSearchPage(RunContext& ctx, const std::string& body) {
  ctx.scratch.Clear();
  const std::string url = endpoints::SearchUrl(ctx.config);
  FetchResult r = ctx.http.PostToFile(
      body, ctx.scratch.Path(), std::string(endpoints::kSearchPath),
      endpoints::ItemPageRoot(ctx.config),
      [&ctx, &url] { return ctx.tokens.ExtraHeader(RequestKind::Search, "POST", url); });
  ctx.Record(r);
  if (IsRetried(r.outcome)) ctx.Halt(RunHalt::Unreachable, r);
  // A search the site would not answer (a 4xx, an answer past the limit) is
  // no "nothing found": the user must learn the search failed.
  const bool rejected = r.outcome == FetchOutcome::ClientError || r.outcome == FetchOutcome::Gone ||
                        r.outcome == FetchOutcome::TooLarge;
  if (rejected) ctx.Halt(RunHalt::SearchFailed, r);
  ctx.pacer.Pause(pauses::kAfterSearch);
  if (!r.Succeeded()) return {};
  auto line = ctx.scratch.FirstLine();
  return line ? TrimCopy(*line) : std::string();
}

// The token of the page after this answer's; empty on the last page. A token
// with control characters is no token the service gave: the walk ends.
std::string NextPageToken(std::string_view answer) {
  auto token = MemberValue(answer, "nextPageToken", MemberAt::First);
  if (!token) return {};
  for (char c : *token) {
    if (static_cast<unsigned char>(c) < 0x20) return {};
  }
  return std::string(*token);
}

}  // namespace

std::optional<int> ScannedNumFound(const std::vector<std::string>& pieces,
                                   const std::function<bool()>& stop) {
  // The last "numFound" of the answer.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    if (Trim(pieces[i]) == "numFound") {
      if (i + 1 >= pieces.size()) return std::nullopt;
      std::string value = TrimCopy(pieces[i + 1]);
      RemoveAll(value, ":");
      RemoveAll(value, "}");
      RemoveAll(value, "\"");
      return ToIntOrZero(Trim(value));
    }
    if (stop && stop()) break;
  }
  return std::nullopt;
}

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

  std::string answer = FetchSearchPage(ctx, body);
  std::vector<std::string> pieces;
  if (!answer.empty()) SplitFields(answer, pieces);

  if (std::optional<int> found = ScannedNumFound(pieces, [&ctx] { return ctx.Terminated(); })) {
    ctx.itemLimit = std::min(*found, ctx.conditions.count);
  }

  if (ctx.itemLimit <= 0 || ctx.Terminated()) {
    ShowRunStatus(ctx);
    return;
  }

  const ItemScan scan{"\"m", kSearchPageSize, false, true};
  PageWalk walk;
  // Only newest first do the known items follow the new ones.
  constexpr int kNewestFirst = 3;
  KnownStreak streak(ctx.ledger.skipsKnown && ctx.conditions.order == kNewestFirst
                         ? ctx.conditions.knownStreak
                         : 0);
  walk.Add(ScanItemPieces(ctx, pieces, scan, onItem, &streak));
  // Further pages while the count asks for more. A page that names itself as
  // the next one ends the walk, and so do pages that bring nothing new and
  // a streak of items the user has.
  std::string token = NextPageToken(answer);
  while (!token.empty() && walk.GoesOn() && !streak.Ended() && ctx.itemsDone < ctx.itemLimit &&
         !ctx.Terminated()) {
    answer = FetchSearchPage(ctx, SearchBodyForPage(body, token));
    pieces.clear();
    if (!answer.empty()) SplitFields(answer, pieces);
    std::string next = NextPageToken(answer);
    token = next == token ? std::string() : std::move(next);
    walk.Add(ScanItemPieces(ctx, pieces, scan, onItem, &streak));
  }
}

namespace {

constexpr std::string_view kObjectId = "{\"id\":\"";
constexpr std::string_view kShopItemType = "ITEM_TYPE_BEYOND";
// How far an item object's itemType is looked for (its name may be cut into
// many pieces by commas).
constexpr std::size_t kItemTypeReach = 200;

// A search item object begins with its id member and goes on with sellerId;
// the objects of brands, sizes, shops and auctions inside it do not.
bool BeginsItemObject(const std::vector<std::string>& pieces, std::size_t i) {
  return pieces[i].find(kObjectId) != std::string::npos && i + 1 < pieces.size() &&
         Trim(pieces[i + 1]) == "sellerId";
}

// The itemType of the item object beginning at piece i, when it has one.
std::optional<std::string> ItemTypeAfter(const std::vector<std::string>& pieces, std::size_t i) {
  const std::size_t end = std::min(pieces.size(), i + kItemTypeReach);
  for (std::size_t j = i + 1; j + 1 < end; ++j) {
    if (BeginsItemObject(pieces, j)) break;
    if (Trim(pieces[j]) != "itemType") continue;
    std::string value = TrimCopy(pieces[j + 1]);
    RemoveAll(value, ":");
    RemoveAll(value, "\"");
    return std::string(Trim(value));
  }
  return std::nullopt;
}

bool AllDigitsAfterM(std::string_view id) {
  return id.size() > 1 && id.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The item piece i names, if any. Personal listings are found by their
// `id":"m`, as ever; with `shops`, also the item objects of Shops
// products, whose IDs need not begin with "m". The itemType decides the kind
// where the answer has it, the shape of the ID ("m" and digits) elsewhere.
std::optional<FoundItem> ItemAt(const std::vector<std::string>& pieces, std::size_t i,
                                const ItemScan& scan) {
  std::string_view t = Trim(pieces[i]);
  FoundItem item;
  if (pieces[i].find(R"(id":"m)") != std::string::npos) {
    // The shop object of a Shops product ({id}) is a member's value, never
    // an item: its storefront ID may begin with "m" too.
    if (scan.shops && t.starts_with(":{")) return std::nullopt;
    std::size_t at = t.find(scan.idStart);
    if (at == std::string_view::npos) return std::nullopt;
    item.id = std::string(t.substr(at));
  } else if (scan.shops && BeginsItemObject(pieces, i)) {
    item.id = std::string(t.substr(t.rfind(kObjectId) + kObjectId.size()));
  } else {
    return std::nullopt;
  }
  RemoveAll(item.id, "\"");
  if (item.id.empty()) return std::nullopt;
  if (scan.shops) {
    std::optional<std::string> type = ItemTypeAfter(pieces, i);
    item.shopProduct = type ? *type == kShopItemType : !AllDigitsAfterM(item.id);
    // An object of another type whose ID does not begin with "m" is no item of ours.
    if (!item.shopProduct && item.id.front() != 'm') return std::nullopt;
  }
  return item;
}

}  // namespace

PageScan ScanItemPieces(RunContext& ctx, const std::vector<std::string>& pieces,
                        const ItemScan& scan, const ItemHandler& onItem, KnownStreak* streak) {
  PageScan page;
  // An ID twice on this page is handed on twice, as ever; one
  // written on an earlier page, in an earlier category or in the continued
  // file is not asked for again and does not count.
  std::unordered_set<std::string> handedHere;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (std::optional<FoundItem> item = ItemAt(pieces, i, scan)) {
      ++page.found;
      const bool wanted = !item->shopProduct || ctx.conditions.shopProducts;
      const bool hand =
          wanted && (handedHere.contains(item->id) || ctx.ledger.Seen(item->id) == ItemSeen::New);
      if (wanted && streak) streak->Add(!hand);
      if (hand) {
        handedHere.insert(item->id);
        ++ctx.itemsDone;
        ++page.handed;
        ShowRunStatus(ctx);
        if (scan.stepProgress) ctx.host.StepProgress();
        onItem(ctx, *item);
      }
    }
    if (page.handed >= scan.pageLimit || ctx.itemsDone >= ctx.itemLimit || ctx.Terminated() ||
        (streak && streak->Ended())) {
      break;
    }
  }
  return page;
}

}  // namespace brisvane
