/*
 * Runs whole collections against the simulated service through `RunFixture`. Each test checks the
 * CSV written, the progress and status calls the recording host saw, the pauses the pacer recorded
 * and the requests the simulator received. Cases cover all categories, top categories and tree
 * positions, cancelling from a status callback, failing searches, multi-page searches, seller mode
 * with its paged item list, header token files and built-in DPoP proofs. One fixture can run
 * twice, and its recorded requests then hold both runs, which the token test counts on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "RunFixture.h"
#include "net/BuiltInTokens.h"
#include "net/DpopProof.h"
#include "platform/TextCodec.h"

namespace brisvane::test {
namespace {

using Kind = RecordingHost::Kind;

// Expected files live in expected/; BRISVANE_UPDATE_EXPECTED=1 rewrites them
// (review the difference before committing).
void ExpectCsv(const std::string& actual, const std::string& name) {
  // With the variable set, the file is overwritten before the comparison, so the check passes
  // against what was just written. The failure text shows the CP932 output converted to UTF-8.
  auto file = E2eDir() / "expected" / name;
  if (std::getenv("BRISVANE_UPDATE_EXPECTED")) std::ofstream(file, std::ios::binary) << actual;
  EXPECT_EQ(actual, ReadBytes(file)) << "differs from expected/" << name << "; as UTF-8:\n"
                                     << Cp932ToUtf8(actual);
}

// Counts CRLF line ends: the header plus one per row. A header and three rows give 4, and a last
// line without CRLF is not counted.
int Lines(const std::string& csv) {
  int n = 0;
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++n;
  return n;
}

// Each fetched item adds an 800 ms pause and then a 100 ms one. For example, 2 items give {800,
// 100, 800, 100}.
std::vector<long long> ItemPauses(int items) {
  std::vector<long long> out;
  for (int i = 0; i < items; ++i) {
    out.push_back(800);
    out.push_back(100);
  }
  return out;
}

// Item IDs of the rows (the first column), each counted once.
int DistinctIds(const std::string& csv) {
  std::set<std::string> ids;
  // Rows start with a quoted ID right after a CRLF. The offset 3 skips CR, LF and the opening
  // quote, and the ID runs to the next quote. The header has no CRLF before it, so it is never
  // counted.
  for (std::size_t at = csv.find("\r\n\""); at != std::string::npos;
       at = csv.find("\r\n\"", at + 3)) {
    ids.insert(csv.substr(at + 3, csv.find('"', at + 3) - at - 3));
  }
  return static_cast<int>(ids.size());
}

// Runs the same all-categories test over plain HTTP and over HTTPS.
class AllCategories : public ::testing::TestWithParam<Transport> {};

TEST_P(AllCategories, RunCappedByTheCountMatchesTheExpectedFile) {
  RunFixture f(E2eSimOptions(), GetParam());
  SearchConditions c;
  c.count = 4;
  RunOutcome out = f.Run(c);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  ExpectCsv(out.csv, "all-categories-4.csv");

  // The bar is full before the one request; then a status line per item.
  auto calls = f.host.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::ResetProgress);
  EXPECT_EQ(calls[0].number, 1);
  EXPECT_EQ(calls[1].kind, Kind::StepProgress);
  EXPECT_EQ(f.host.Statuses().back(), "全カテゴリ : 4/4件 取得中");
  EXPECT_EQ(calls.back().kind, Kind::NotifyRunEnd);

  // One 500 ms search pause, then 800 + 100 for each of the four items.
  std::vector<long long> pauses{500};
  for (auto p : ItemPauses(4)) pauses.push_back(p);
  EXPECT_EQ(f.pacer.Pauses(), pauses);
  // No scratch files may be left in the fixture's folder after the run.
  EXPECT_EQ(ScratchFilesIn(f.dir.Path()), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, AllCategories,
                         ::testing::Values(Transport::Http, Transport::Https));

TEST(CollectionRun, TopCategoryAndTreePositions) {
  RunFixture f;
  SearchConditions top;
  top.topCategoryCode = "7";
  top.topCategory = 8;
  top.topCategoryText = "家電・スマホ・カメラ";
  RunOutcome whole = f.Run(top);
  EXPECT_EQ(Lines(whole.csv), 1 + 3);
  EXPECT_EQ(f.host.Statuses().back(), "家電・スマホ・カメラ : 3/3件 取得中");
  auto search = f.sim->RequestsTo("/v2/entities:search");
  ASSERT_EQ(search.size(), 1u);
  // The top category's code "7" has to reach the search body as the category ID list [7].
  EXPECT_NE(search[0].body.find(R"("categoryId":[7])"), std::string::npos);

  RunFixture g;
  SearchConditions tree;
  tree.tree = {{0, -1, " スマートフォン/携帯電話", "100"},
               {1, 0, " スマートフォン本体", "859"},
               {0, -1, " カメラ", "97"},
               {1, 2, " デジタルカメラ", "843"}};
  // Categories are searched in the order of `categoryNodes`, so node 3 (camera) comes first. Its
  // status joins parent and child with " > " and drops the leading space of the tree text.
  tree.categoryNodes = {3, 1};
  RunOutcome out = g.Run(tree);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  ExpectCsv(out.csv, "tree-positions.csv");
  int resets = 0, steps = 0;
  for (const auto& call : g.host.Calls()) {
    if (call.kind == Kind::ResetProgress) {
      ++resets;
      EXPECT_EQ(call.number, 2);
    }
    steps += call.kind == Kind::StepProgress;
  }
  EXPECT_EQ(resets, 1);
  // Progress is reset once with the two chosen categories, then stepped once per category.
  EXPECT_EQ(steps, 2);
  auto statuses = g.host.Statuses();
  EXPECT_EQ(statuses.front(), "カメラ > デジタルカメラ : 1/1件 取得中");
  EXPECT_EQ(statuses.back(), "スマートフォン/携帯電話 > スマートフォン本体 : 2/2件 取得中");
}

TEST(CollectionRun, CancelDuringTheFirstOfSeveralCategories) {
  RunFixture f;
  // The first status comes before the first item request, so terminating there leaves only the
  // header and a single search.
  f.host.onCall = [&f](const RecordingHost::Call& call) {
    if (call.kind == Kind::ShowStatus && f.current) f.current->Terminate();
  };
  SearchConditions c;
  c.tree = {{0, -1, " A", "859"}, {0, -1, " B", "843"}};
  c.categoryNodes = {0, 1};
  RunOutcome out = f.Run(c);
  // The item in hand is not asked for once cancelled: no row, one search.
  EXPECT_EQ(f.sim->RequestsTo("/v2/entities:search").size(), 1u);
  EXPECT_EQ(f.sim->RequestsTo("/items/get").size(), 0u);
  EXPECT_EQ(Lines(out.csv), 1);
  EXPECT_EQ(ScratchFilesIn(f.dir.Path()), 0);
  EXPECT_EQ(f.host.Calls().back().kind, Kind::NotifyRunEnd);
}

TEST(CollectionRun, CancelAfterARowKeepsIt) {
  RunFixture f;
  int statuses = 0;
  f.host.onCall = [&](const RecordingHost::Call& call) {
    // Terminating at the second status keeps the first item's row and never reaches the second
    // category's search.
    if (call.kind == Kind::ShowStatus && ++statuses == 2 && f.current) f.current->Terminate();
  };
  SearchConditions c;
  c.tree = {{0, -1, " A", "859"}, {0, -1, " B", "843"}};
  c.categoryNodes = {0, 1};
  RunOutcome out = f.Run(c);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  EXPECT_EQ(Lines(out.csv), 2);
  EXPECT_EQ(f.sim->RequestsTo("/v2/entities:search").size(), 1u);
}

TEST(CollectionRun, FailingRequestsEndAsUnreachable) {
  struct Case {
    const char* label;
    sim::Fault fault;
  } cases[] = {
      {"HTTP 503",
       [] {
         sim::Fault x;
         x.status = 503;
         return x;
       }()},
      {"closed without answer",
       [] {
         sim::Fault x;
         x.closeWithoutAnswer = true;
         return x;
       }()},
  };
  for (const auto& c : cases) {
    RunFixture f;
    f.sim->SetFault("/v2/entities:search", c.fault);
    SearchConditions conditions;
    conditions.tree = {{0, -1, " A", "859"}, {0, -1, " B", "843"}};
    conditions.categoryNodes = {0, 1};
    RunOutcome out = f.Run(conditions);
    EXPECT_EQ(out.resultCode, RunResult::Unreachable) << c.label;
    EXPECT_EQ(Lines(out.csv), 1) << c.label;
    // The first search, tried four times, ends the run: the second is never asked.
    EXPECT_EQ(out.summary.requests.requests, 1) << c.label;
    // Four tries reach the search path, but the summary counts one request. The pauses are the
    // 2000, 4000 and 8000 ms backoff, then the 500 ms search pause.
    EXPECT_EQ(f.sim->RequestsTo("/v2/entities:search").size(), 4u) << c.label;
    EXPECT_EQ(f.pacer.Pauses(), (std::vector<long long>{2000, 4000, 8000, 500})) << c.label;
  }
  // Answers without items are "nothing found", not "unreachable".
  RunFixture f;
  SearchConditions nothing;
  nothing.keyword = "存在しない商品";
  // A keyword that the simulator's search answers with no items ends as Nothing.
  EXPECT_EQ(f.Run(nothing).resultCode, RunResult::Nothing);
}

// A search over several result pages: each page is followed by the search
// pause, its items by theirs; a page that never comes ends the run as
// unreachable with the rows of the pages before.
TEST(CollectionRun, SearchPages) {
  struct Case {
    const char* label;
    // 1 + 120 means the first search answer plus the 120 item answers of page 1.
    int outageAfter;  // answered requests before the site goes down; 0: none
    RunResult result;
    int rows;
    int searches;  // requests to the search path, retries included
  } cases[] = {
      {"300 found, count 250", 0, RunResult::Rows, 250, 3},
      // Page 2 goes out on the connection kept from the items: its closing
      // without an answer is first taken for an idle close and sent again.
      {"page 2 fails after its retries", 1 + 120, RunResult::Unreachable, 120, 1 + 1 + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto options = E2eSimOptions();
    options.generatedItems = 300;
    RunFixture f(options);
    sim::Fault down;
    down.closeWithoutAnswer = true;
    if (c.outageAfter > 0) f.sim->SetOutage(c.outageAfter, down);
    SearchConditions s;
    s.keyword = "まとめ出品";  // the generated listings
    s.count = 250;
    RunOutcome out = f.Run(s);
    EXPECT_EQ(out.resultCode, c.result);
    EXPECT_EQ(Lines(out.csv) - 1, c.rows);
    EXPECT_EQ(DistinctIds(out.csv), c.rows);
    EXPECT_EQ(f.sim->RequestsTo("/v2/entities:search").size(),
              static_cast<std::size_t>(c.searches));
    std::vector<long long> pauses;
    // One 500 ms pause per page, then the item pauses for that page. For 250 rows that is 500 +
    // 120 items, 500 + 120 items, 500 + 10 items.
    for (int done = 0; done < c.rows; done += 120) {
      pauses.push_back(500);
      for (auto p : ItemPauses(std::min(120, c.rows - done))) pauses.push_back(p);
    }
    // After page 1's rows, the failed page adds the retry backoff and the search pause.
    if (c.outageAfter > 0) pauses.insert(pauses.end(), {2000, 4000, 8000, 500});
    EXPECT_EQ(f.pacer.Pauses(), pauses);
  }
}

struct SellerCase {
  const char* label;
  int generated;        // the seller's listed items
  int count;            // per category
  const char* profile;  // a profile answer of our own, or nullptr for the generated one
  int rows;
  int itemLists;                          // pages of the item list asked for
  const char* lastStatus;                 // nullptr: none
  // `result` is checked only for cases with no status line; a case that shows one is judged by its
  // status.
  RunResult result = RunResult::Nothing;  // when no status is shown
};

TEST(CollectionRun, SellerMode) {
  const SellerCase cases[] = {
      {"12 listed, count 15", 12, 15, nullptr, 12, 1,
       "出品者 [800000001] 商品情報 : 12/12件 取得中"},
      {"100 listed, count 50", 100, 50, nullptr, 50, 2,
       "出品者 [800000001] 商品情報 : 50/50件 取得中"},
      {"45 listed: no next page after page 2", 45, 100, nullptr, 45, 2,
       "出品者 [800000001] 商品情報 : 45/45件 取得中"},
      {"none listed", 0, 15,
       R"({"result":"OK","data":{"id":800000001,"name":"x","num_sell_items":0},"meta":{}})", 0, 0,
       nullptr},
      // Not one whole JSON value: cut short, however often it is asked.
      {"profile cut after its count key", 3, 15,
       R"({"result":"OK","data":{"id":800000001,"num_sell_items")", 0, 0, nullptr,
       RunResult::Unreachable},
  };
  for (const auto& c : cases) {
    auto options = E2eSimOptions();
    options.generatedItems = c.generated;
    RunFixture f(options);
    if (c.profile) {
      std::string body = std::string(c.profile) + "\n";
      f.sim->AddRoute("GET", "/users/get_profile", [body](const sim::SimRequest&) {
        return sim::SimResponse{200, "application/json", body, {}};
      });
    }
    SearchConditions s;
    s.sellerMode = true;
    s.sellerId = std::string(sim::kGeneratedSellerId);
    s.count = c.count;
    RunOutcome out = f.Run(s);
    EXPECT_EQ(Lines(out.csv) - 1, c.rows) << c.label;
    EXPECT_EQ(f.sim->RequestsTo("/items/get_items").size(), static_cast<std::size_t>(c.itemLists))
        << c.label;
    EXPECT_TRUE(f.sim->RequestsTo("/v2/entities:search").empty()) << c.label;
    auto statuses = f.host.Statuses();
    if (c.lastStatus) {
      ASSERT_FALSE(statuses.empty()) << c.label;
      EXPECT_EQ(statuses.back(), c.lastStatus) << c.label;
    } else {
      EXPECT_TRUE(statuses.empty()) << c.label;
      EXPECT_EQ(out.resultCode, c.result) << c.label;
    }
    if (c.itemLists > 0) {
      auto list = f.sim->RequestsTo("/items/get_items");
      // The first page asks for 30 items across the three listed statuses for the generated
      // seller.
      const std::string first =
          "/items/get_items?&limit=30&status=on_sale,trading,sold_out&seller_id=800000001";
      EXPECT_EQ(list[0].target, first);
      // Page 2 starts after page 1's last item (the simulator numbers the
      // list's pager IDs downwards from 4000000000 + listed).
      if (c.itemLists > 1) {
        EXPECT_EQ(list[1].target,
                  first + "&max_pager_id=" + std::to_string(4000000000LL + c.generated - 29))
            << c.label;
      }
      // Profile, first page, its items, then each further page and its items.
      std::vector<long long> pauses{800, 800};
      for (int done = 0; done < c.rows; done += 30) {
        if (done > 0) pauses.push_back(800);
        for (auto p : ItemPauses(std::min(30, c.rows - done))) pauses.push_back(p);
      }
      EXPECT_EQ(f.pacer.Pauses(), pauses) << c.label;
      EXPECT_EQ(DistinctIds(out.csv), c.rows) << c.label;
    }
  }
}

// The file is fetched again on the second run only when the first did not yield five lines. Five
// lines fetch once and an extra sixth line changes nothing. Each case's first pause is 1000 ms.
TEST(HeaderTokens, TokenFileIsFetchedUntilItHoldsFiveLines) {
  struct Case {
    const char* label;
    const char* file;
    int fetchesOverTwoRuns;
    const char* searchHeader;  // the extra header the search carries, or nullptr
  } cases[] = {
      {"five lines and one more",
       "X-One: 1\r\nX-Two: 2\r\nX-Three: 3\r\nX-Four: 4\r\nsess5\r\nignored\r\n", 1, "X-One"},
      {"four lines", "X-One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\n", 2, nullptr},
      {"blank first line", "   \nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n", 1, nullptr},
  };
  for (const auto& c : cases) {
    RunFixture f;
    std::string file = c.file;
    f.sim->AddRoute("GET", "/zzbvkey.txt", [file](const sim::SimRequest&) {
      return sim::SimResponse{200, "text/plain", file, {}};
    });
    f.tokens = std::make_unique<HeaderTokenFile>(f.sim.TokenUrl());
    SearchConditions s;
    s.count = 1;
    f.Run(s);
    EXPECT_EQ(f.pacer.Pauses().front(), 1000) << c.label;
    f.Run(s);
    EXPECT_EQ(f.sim->RequestsTo("/zzbvkey.txt").size(),
              static_cast<std::size_t>(c.fetchesOverTwoRuns))
        << c.label;
    auto search = f.sim->RequestsTo("/v2/entities:search");
    ASSERT_EQ(search.size(), 2u);
    if (c.searchHeader) {
      // With a complete file, the search carries X-One, line five becomes its searchSessionId, and
      // the item request carries X-Two.
      EXPECT_EQ(search[1].Header(c.searchHeader).value_or(""), "1") << c.label;
      EXPECT_NE(search[1].body.find(R"("searchSessionId":"sess5")"), std::string::npos) << c.label;
      auto item = f.sim->RequestsTo("/items/get");
      ASSERT_FALSE(item.empty());
      EXPECT_EQ(item[0].Header("X-Two").value_or(""), "2") << c.label;
    } else {
      // Nothing but the fixed block and what every POST carries.
      std::set<std::string> names;
      for (const auto& h : search[1].headers) names.insert(h.first);
      EXPECT_EQ(names, (std::set<std::string>{"Host", "User-Agent", "Referer", "Accept",
                                              "Accept-Language", "Accept-Encoding", "Content-Type",
                                              "X-Platform", "Connection", "Content-Length"}))
          << c.label << "\n"
          << search[1].rawHead;
      // No header line may start with spaces, so the blank first line never reaches the request
      // head.
      EXPECT_EQ(search[1].rawHead.find("\r\n   "), std::string::npos) << c.label;
    }
  }
}

TEST(HeaderTokens, BuiltInProofsPassTheServiceCheck) {
  auto options = E2eSimOptions();
  options.generatedItems = 2;
  RunFixture f(options);
  f.tokens = std::make_unique<BuiltInTokens>();
  // Requests to the guarded paths get 401 unless their DPoP proof verifies for their own method
  // and path; nullopt lets the simulator answer as usual.
  auto check = [](const sim::SimRequest& r) -> std::optional<sim::SimResponse> {
    auto proof = r.Header("DPoP");
    if (!proof || !VerifyDpopProof(*proof, r.method, r.path).valid) return sim::ErrorAnswer(401);
    return std::nullopt;
  };
  for (const char* path :
       {"/v2/entities:search", "/items/get", "/users/get_profile", "/items/get_items"}) {
    f.sim->SetRequestCheck(path, check);
  }
  SearchConditions search;
  search.count = 2;
  EXPECT_EQ(f.Run(search).resultCode, RunResult::Rows);
  SearchConditions seller;
  seller.sellerMode = true;
  seller.sellerId = std::string(sim::kGeneratedSellerId);
  RunOutcome out = f.Run(seller);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  EXPECT_EQ(out.summary.requests.httpErrors, 0);
  // One proof per request, never reused.
  std::set<std::string> proofs;
  for (const auto& r : f.sim->Requests()) proofs.insert(r.Header("DPoP").value_or(""));
  // As many distinct DPoP values as requests means no request reused another's proof.
  EXPECT_EQ(proofs.size(), f.sim->Requests().size());
  // One session value for the program run, 32 hex digits.
  auto bodies = f.sim->RequestsTo("/v2/entities:search");
  ASSERT_EQ(bodies.size(), 1u);
  auto at = bodies[0].body.find(R"("searchSessionId":")");
  ASSERT_NE(at, std::string::npos);
  // 19 is the length of "searchSessionId":" (with quotes and colon), so the 32 characters after it
  // must all be hex, followed by the closing quote.
  std::string session = bodies[0].body.substr(at + 19, 32);
  EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(bodies[0].body[at + 19 + 32], '"');
}

}  // namespace
}  // namespace brisvane::test
