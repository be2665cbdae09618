// SearchCategory against the simulator on both answer layouts: the count cap,
// the result pages, failed answers, cancelling, duplicates and the pauses.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "run/SearchRequest.h"
#include "support/RecordingHost.h"
#include "support/RecordingPacer.h"
#include "support/SimFixture.h"

namespace brisvane {
namespace {

using sim::SearchLayout;
using test::RecordingHost;
using test::RecordingPacer;
using test::SimServer;
using test::TempDir;

// Listings of the committed catalog on one search page (all categories).
constexpr int kCatalogListings = 34;
constexpr int kShopProducts = 2;

sim::MarketSimOptions Options(SearchLayout layout, int generatedItems = 0) {
  sim::MarketSimOptions o = test::DefaultSimOptions();
  o.layout = layout;
  o.generatedItems = generatedItems;
  return o;
}

// One search as the worker runs it, with everything real but the pauses and
// the window.
struct SearchRun {
  explicit SearchRun(SimServer& server) : sim(server) {}

  SimServer& sim;
  TempDir dir;
  ServiceConfig config = sim.Config();
  SearchConditions conditions;
  UserAgentGenerator agents;
  RecordingPacer pacer;
  HttpFetch http{config, pacer, nullptr, agents};
  ScratchFile scratch{dir / "tmp.dat"};
  NoTokens tokens;
  RecordingHost host;
  std::atomic<bool> terminate{false};
  RunContext ctx{config, conditions, http, scratch, pacer, tokens, host, terminate};
  std::vector<std::string> handed;
  std::vector<std::string> shopProducts;  // the handed items that are Shops products
  std::function<void(const std::string&)> onItem;

  // Searches all categories (or the top category at list position top).
  void Search(int top = 0) {
    conditions.topCategory = top;
    conditions.topCategoryText = top > 0 ? "レディース" : "";
    std::string body = BuildSearchBody(ctx, -1);
    SearchCategory(ctx, body, [this](RunContext& run, const FoundItem& item) {
      handed.push_back(item.id);
      run.ledger.written.insert(item.id);  // as the worker records a written row
      if (item.shopProduct) shopProducts.push_back(item.id);
      if (onItem) onItem(item.id);
    });
  }
};

class SearchCategoryTest : public ::testing::TestWithParam<SearchLayout> {};

TEST_P(SearchCategoryTest, CountBoxAndPageCapTheItems) {
  struct Case {
    const char* label;
    std::optional<std::string> numFound;
    int count;
    std::string keyword;  // "まとめ出品" picks the generated listings only
    int generated;
    std::size_t pageSize;
    int expectedLimit;
    int expectedItems;
  };
  const std::vector<Case> cases = {
      {.label = "250 found, count 10",
       .numFound = "250",
       .count = 10,
       .keyword = "",
       .generated = 0,
       .pageSize = 120,
       .expectedLimit = 10,
       .expectedItems = 10},
      {.label = "3 found, count 10",
       .numFound = "3",
       .count = 10,
       .keyword = "",
       .generated = 0,
       .pageSize = 120,
       .expectedLimit = 3,
       .expectedItems = 3},
      {.label = "count at the ceiling: no cap",
       .numFound = std::nullopt,
       .count = CountCeiling,
       .keyword = "",
       .generated = 0,
       .pageSize = 120,
       .expectedLimit = kCatalogListings + kShopProducts,
       .expectedItems = kCatalogListings + kShopProducts},
      {.label = "a page longer than 120 still stops at 120",
       .numFound = std::nullopt,
       .count = 120,
       .keyword = "まとめ出品",
       .generated = 500,
       .pageSize = 150,
       .expectedLimit = 120,
       .expectedItems = 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SimServer server(Options(GetParam(), c.generated));
    sim::SearchTweaks tweaks;
    tweaks.numFound = c.numFound;
    tweaks.pageSize = c.pageSize;
    server->SetSearchTweaks(tweaks);
    SearchRun run(server);
    run.conditions.count = c.count;
    run.conditions.keyword = c.keyword;
    run.Search();
    EXPECT_EQ(run.ctx.itemLimit, c.expectedLimit);
    EXPECT_EQ(run.ctx.itemsDone, c.expectedItems);
    ASSERT_EQ(run.handed.size(), static_cast<std::size_t>(c.expectedItems));
    EXPECT_EQ(run.handed.front().rfind('m', 0), 0u);
    EXPECT_EQ(server->Requests().size(), 1u);
    // One status line per item, the last one with the final counts.
    auto statuses = run.host.Statuses();
    ASSERT_EQ(statuses.size(), run.handed.size());
    EXPECT_EQ(statuses.back(), "全カテゴリ : " + std::to_string(c.expectedItems) + "/" +
                                   std::to_string(c.expectedLimit) + "件 取得中");
  }
}

// Later pages are asked for with the token of the answer before, each
// followed by the same pause, until the count or the last page.
TEST_P(SearchCategoryTest, FollowsPagesWhileTheCountAsksForMore) {
  struct Case {
    const char* label;
    int generated;  // found: the generated listings only
    std::size_t pageSize;
    std::optional<std::string> numFound;
    int count;
    std::vector<std::string> tokensAsked;
    int expectedLimit;
    int expectedItems;
  };
  const std::vector<Case> cases = {
      {.label = "300 found, count 250",
       .generated = 300,
       .pageSize = 120,
       .numFound = std::nullopt,
       .count = 250,
       .tokensAsked = {"", "v1:1", "v1:2"},
       .expectedLimit = 250,
       .expectedItems = 250},
      {.label = "count 120: one page as ever",
       .generated = 300,
       .pageSize = 120,
       .numFound = std::nullopt,
       .count = 120,
       .tokensAsked = {""},
       .expectedLimit = 120,
       .expectedItems = 120},
      {.label = "the last page shorter",
       .generated = 25,
       .pageSize = 10,
       .numFound = std::nullopt,
       .count = 100,
       .tokensAsked = {"", "v1:1", "v1:2"},
       .expectedLimit = 25,
       .expectedItems = 25},
      {.label = "count ends within a page",
       .generated = 25,
       .pageSize = 10,
       .numFound = std::nullopt,
       .count = 15,
       .tokensAsked = {"", "v1:1"},
       .expectedLimit = 15,
       .expectedItems = 15},
      {.label = "empty token at once",
       .generated = 5,
       .pageSize = 10,
       .numFound = "50",
       .count = 100,
       .tokensAsked = {""},
       .expectedLimit = 50,
       .expectedItems = 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SimServer server(Options(GetParam(), c.generated));
    sim::SearchTweaks tweaks;
    tweaks.pageSize = c.pageSize;
    tweaks.numFound = c.numFound;
    server->SetSearchTweaks(tweaks);
    SearchRun run(server);
    run.conditions.count = c.count;
    run.conditions.keyword = "まとめ出品";
    run.Search();
    EXPECT_EQ(run.ctx.itemLimit, c.expectedLimit);
    ASSERT_EQ(run.handed.size(), static_cast<std::size_t>(c.expectedItems));
    EXPECT_EQ(std::set<std::string>(run.handed.begin(), run.handed.end()).size(), run.handed.size())
        << "an item handed on twice";
    auto requests = server->RequestsTo("/v2/entities:search");
    ASSERT_EQ(requests.size(), c.tokensAsked.size());
    const std::string first = requests[0].body;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      // The same body each time, with the page token the answer before gave.
      std::string expected = first;
      expected.insert(first.find(R"("pageToken":")") + 13, c.tokensAsked[i]);
      EXPECT_EQ(requests[i].body, expected) << i;
    }
    EXPECT_EQ(run.pacer.Pauses(), std::vector<long long>(c.tokensAsked.size(), 500));
    EXPECT_EQ(run.host.Statuses().back(), "全カテゴリ : " + std::to_string(c.expectedItems) + "/" +
                                              std::to_string(c.expectedLimit) + "件 取得中");
  }
}

// A later page that never comes ends the run as unreachable after its
// retries; the items of the pages before stay handed on.
TEST_P(SearchCategoryTest, PageFailingAfterItsRetriesHaltsTheRun) {
  SimServer server(Options(GetParam(), 30));
  sim::SearchTweaks tweaks;
  tweaks.pageSize = 10;
  server->SetSearchTweaks(tweaks);
  SearchRun run(server);
  run.conditions.count = 30;
  run.conditions.keyword = "まとめ出品";
  run.onItem = [&](const std::string&) {
    if (run.handed.size() == 20) {
      sim::Fault closed;
      closed.closeWithoutAnswer = true;
      server->SetFault("/v2/entities:search", closed);
    }
  };
  run.Search();
  EXPECT_EQ(run.handed.size(), 20u);
  EXPECT_EQ(run.ctx.halt, RunHalt::Unreachable);
  EXPECT_EQ(server->RequestsTo("/v2/entities:search").size(), 2u + 4u);
  EXPECT_EQ(run.pacer.Pauses(), (std::vector<long long>{500, 500, 2000, 4000, 8000, 500}));
}

TEST_P(SearchCategoryTest, TopCategoryFindsItsOwnListingsWithStatusPerItem) {
  SimServer server(Options(GetParam()));
  SearchRun run(server);
  run.conditions.topCategoryCode = "4";  // インテリア・住まい・小物: two listings
  run.conditions.count = 10;
  run.Search(4);
  EXPECT_EQ(run.handed, (std::vector<std::string>{"m19900112234", "m21011223345"}));
  EXPECT_EQ(run.host.Statuses(),
            (std::vector<std::string>{"レディース : 1/2件 取得中", "レディース : 2/2件 取得中"}));
}

// No count in the answer (an error object, a broken or missing answer): one
// status line with 0/0 and no item. The previous answer is never re-read.
TEST_P(SearchCategoryTest, AnswerWithoutCountEndsWithZeroOfZero) {
  struct Case {
    const char* label;
    sim::Fault fault;
    std::optional<std::string> numFound;
  };
  sim::Fault error500;
  error500.status = 500;
  sim::Fault blocked;
  blocked.status = 403;
  sim::Fault closed;
  closed.closeWithoutAnswer = true;
  sim::Fault empty;
  empty.emptyBody = true;
  sim::Fault cut;
  cut.truncateAt = 60;
  const std::vector<Case> cases = {
      {"error object", error500, std::nullopt},
      {"CDN page", blocked, std::nullopt},
      {"closed without answer", closed, std::nullopt},
      {"empty body", empty, std::nullopt},
      {"answer cut before the count", cut, std::nullopt},
      {"count not a number", sim::Fault{}, "12a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SimServer server(Options(GetParam()));
    SearchRun run(server);
    run.conditions.count = 10;
    run.Search();  // a good answer first, left in the scratch file
    ASSERT_EQ(run.handed.size(), 10u);
    run.handed.clear();
    sim::SearchTweaks tweaks;
    tweaks.numFound = c.numFound;
    server->SetSearchTweaks(tweaks);
    server->SetFault("/v2/entities:search", c.fault);
    SearchRun again(server);
    again.conditions.count = 10;
    again.scratch = std::move(run.scratch);
    again.Search();
    EXPECT_TRUE(again.handed.empty());
    EXPECT_EQ(again.ctx.itemLimit, 0);
    EXPECT_EQ(again.host.Statuses(), (std::vector<std::string>{"全カテゴリ : 0/0件 取得中"}));
  }
}

TEST_P(SearchCategoryTest, CancelFromTheItemHandlerStopsTheScan) {
  SimServer server(Options(GetParam()));
  SearchRun run(server);
  run.conditions.count = 30;
  run.onItem = [&](const std::string&) {
    if (run.handed.size() == 3) run.terminate = true;
  };
  run.Search();
  EXPECT_EQ(run.handed.size(), 3u);
  EXPECT_EQ(run.ctx.itemsDone, 3);
}

// An ID met again on the same page is passed over like any repeat of the run.
TEST_P(SearchCategoryTest, IdRepeatedOnThePageIsHandedOnOnce) {
  SimServer server(Options(GetParam()));
  sim::SearchTweaks tweaks;
  tweaks.repeatIds = {"m27103948571"};
  tweaks.numFound = "100";  // the repeat is not cut off by the count
  server->SetSearchTweaks(tweaks);
  SearchRun run(server);
  run.conditions.count = 100;
  run.Search();
  EXPECT_EQ(std::count(run.handed.begin(), run.handed.end(), "m27103948571"), 1);
  EXPECT_EQ(run.handed.size(), static_cast<std::size_t>(kCatalogListings + kShopProducts));
  EXPECT_EQ(run.ctx.itemsDone, kCatalogListings + kShopProducts);
}

// A lone surrogate in one listing's name spoils nothing of the page.
TEST_P(SearchCategoryTest, LoneSurrogateInOneListingKeepsThePage) {
  SimServer server(Options(GetParam()));
  server->AddRoute(
      "POST", "/v2/entities:search",
      [](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body =
            R"({"meta":{"nextPageToken":"","previousPageToken":"","numFound":"3"},"items":[)"
            R"({"id":"m15566778890","sellerId":"1","status":"ITEM_STATUS_ON_SALE","name":"a","price":"1"},)"
            R"({"id":"m17788990012","sellerId":"1","status":"ITEM_STATUS_ON_SALE","name":"cut \ud83d","price":"2"},)"
            R"({"id":"m38472910563","sellerId":"1","status":"ITEM_STATUS_ON_SALE","name":"c","price":"3"}]})"
            "\n";
        return r;
      },
      sim::RouteKind::Api);
  SearchRun run(server);
  run.conditions.count = 10;
  run.Search();
  EXPECT_EQ(run.ctx.itemLimit, 3);
  EXPECT_EQ(run.handed, (std::vector<std::string>{"m15566778890", "m17788990012", "m38472910563"}));
  EXPECT_EQ(server->RequestsTo("/v2/entities:search").size(), 1u) << "read at the first answer";
}

// The one pause of a search: 500 ms, after the request was answered and
// before the first item.
TEST_P(SearchCategoryTest, PausesHalfASecondAfterTheRequest) {
  SimServer server(Options(GetParam()));
  SearchRun run(server);
  run.conditions.count = 2;
  std::vector<std::size_t> requestsAtPause;
  run.pacer.onPause = [&](long long) { requestsAtPause.push_back(server->Requests().size()); };
  std::vector<std::size_t> pausesAtItem;
  run.onItem = [&](const std::string&) { pausesAtItem.push_back(run.pacer.Pauses().size()); };
  run.Search();
  EXPECT_EQ(run.pacer.Pauses(), (std::vector<long long>{500}));
  EXPECT_EQ(requestsAtPause, (std::vector<std::size_t>{1}));
  EXPECT_EQ(pausesAtItem, (std::vector<std::size_t>{1, 1}));
}

// Shops products are found beside the personal listings in both layouts, as
// Shops products; their storefront objects are never taken for items.
TEST_P(SearchCategoryTest, ShopsProductsAreHandedOnAsShopsProducts) {
  sim::MarketSimOptions options = Options(GetParam(), 6);
  options.generatedShopProducts = 2;
  SimServer server(options);
  SearchRun run(server);
  run.Search();
  const std::set<std::string> shops(run.shopProducts.begin(), run.shopProducts.end());
  EXPECT_EQ(shops.size(), 4u);
  EXPECT_TRUE(shops.contains("2Zk8PqT6wYbN3cRz5LmQ9v"));
  EXPECT_TRUE(shops.contains("7Hd2LsN9qW4eRt6YbV1xKp"));
  EXPECT_EQ(run.shopProducts.size(), shops.size());
  EXPECT_EQ(run.handed.size(), static_cast<std::size_t>(kCatalogListings + 6 + 4));
  for (const auto& id : run.handed) {
    EXPECT_TRUE(shops.contains(id) || id.rfind("m", 0) == 0) << id;
    EXPECT_NE(id, "Xq3vT8bW2nL5kR7pZ9aD4c");  // a storefront
  }
  auto body = server->RequestsTo("/v2/entities:search").at(0).body;
  EXPECT_NE(body.find(R"("itemTypes":[],)"), std::string::npos);
}

TEST_P(SearchCategoryTest, WithoutShopsTheSearchAsksForPersonalListingsOnly) {
  SimServer server(Options(GetParam()));
  SearchRun run(server);
  run.conditions.shopProducts = false;
  run.Search();
  EXPECT_TRUE(run.shopProducts.empty());
  EXPECT_EQ(run.handed.size(), static_cast<std::size_t>(kCatalogListings));
  EXPECT_EQ(run.ctx.itemLimit, kCatalogListings) << "the count is not spent on Shops products";
  auto body = server->RequestsTo("/v2/entities:search").at(0).body;
  EXPECT_NE(body.find(R"("itemTypes":["ITEM_TYPE_MERCARI"],)"), std::string::npos);
}

// The site's pages drift: an item of page 1 again on page 2 is not handed on
// again, does not count, and the count reaches the last new item.
TEST_P(SearchCategoryTest, ItemRepeatedOnALaterPageIsHandedOnOnce) {
  SimServer server(Options(GetParam(), 25));
  sim::SearchTweaks tweaks;
  tweaks.pageSize = 10;
  tweaks.overlap = 1;
  server->SetSearchTweaks(tweaks);
  SearchRun run(server);
  run.conditions.count = 25;
  run.conditions.keyword = "まとめ出品";
  run.Search();
  EXPECT_EQ(run.handed.size(), 25u);
  EXPECT_EQ(std::set<std::string>(run.handed.begin(), run.handed.end()).size(), 25u);
  EXPECT_EQ(run.ctx.itemsDone, 25);
  EXPECT_EQ(server->RequestsTo("/v2/entities:search").size(), 3u);
}

// A site that repeats one page forever costs three more pages, not a request
// per item it lists.
TEST_P(SearchCategoryTest, PagesWithNothingNewEndTheWalkAfterThree) {
  SimServer server(Options(GetParam()));
  std::atomic<int> page{0};
  server->AddRoute(
      "POST", "/v2/entities:search",
      [&page](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body =
            R"({"meta":{"nextPageToken":"v1:)" + std::to_string(++page) +
            R"(","previousPageToken":"","numFound":"1000","properties":[]},"items":[)"
            R"({"id":"m11111111111","sellerId":"1","status":"ITEM_STATUS_ON_SALE","itemType":"ITEM_TYPE_MERCARI"},)"
            R"({"id":"2JWDpXc97kLGT6F5i2JLSF","sellerId":"0","status":"ITEM_STATUS_ON_SALE","itemType":"ITEM_TYPE_BEYOND","shop":{"id":"mShopStorefront00000001"}}],)"
            R"("components":[],"searchCondition":null,"searchConditionId":""})"
            "\n";
        return r;
      },
      sim::RouteKind::Api);
  SearchRun run(server);
  run.conditions.count = 100;
  run.Search();
  EXPECT_EQ(run.handed, (std::vector<std::string>{"m11111111111", "2JWDpXc97kLGT6F5i2JLSF"}));
  EXPECT_EQ(run.shopProducts, (std::vector<std::string>{"2JWDpXc97kLGT6F5i2JLSF"}));
  EXPECT_EQ(server->RequestsTo("/v2/entities:search").size(), 1u + 3u);
}

// Items the continued file holds are passed over without counting; the first
// meeting of each is counted as already written.
TEST_P(SearchCategoryTest, ItemsOfTheContinuedFileAreNotAskedFor) {
  SimServer server(Options(GetParam()));
  SearchRun run(server);
  run.ctx.ledger.inFile = {"m27103948571", "m10293847561"};
  run.conditions.count = 5;
  run.Search();
  EXPECT_EQ(run.handed.size(), 5u);
  EXPECT_EQ(std::count(run.handed.begin(), run.handed.end(), "m27103948571"), 0);
  EXPECT_EQ(run.ctx.itemsDone, 5);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SearchCategoryTest,
                         ::testing::Values(SearchLayout::ItemsFirst, SearchLayout::MetaFirst),
                         [](const auto& layout) {
                           return layout.param == SearchLayout::ItemsFirst ? "ItemsFirst"
                                                                           : "MetaFirst";
                         });

}  // namespace
}  // namespace brisvane
