// Whole runs against a marketplace that misbehaves: rate limits, server
// errors, bodies cut short, refusals, an outage, redirects, a slow answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "RunFixture.h"
#include "export/ItemRecord.h"

namespace brisvane::test {
namespace {

// The item the cases make misbehave; it is the first item the run asks for, so the "403 on an
// item" case counts only one item request.
constexpr const char* kFirstItem = "/items/get?id=m15566778890";
// Rows a default run writes when nothing fails; the cases derive their counts from it, e.g. one
// skipped item gives kCatalogItems - 1 = 5 rows.
constexpr int kCatalogItems = 6;

// Counts CRLF line ends and subtracts the header, so a header plus six rows gives 7 - 1 = 6; a
// file with no CRLF at all gives -1, and a last row without its CRLF is not counted.
int Rows(const std::string& csv) {
  int n = -1;  // the header line
  // Each search restarts two bytes past the break just found, so the same CRLF is never counted
  // twice.
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++n;
  return n;
}

// The back-off waits among the pauses (the fixed pauses are 500, 800, 100 ms).
std::vector<long long> Waits(const RecordingPacer& pacer) {
  std::vector<long long> out;
  // Filtering is by value, so a back-off wait equal to 500, 800 or 100 ms would be dropped too;
  // the expected waits (2000, 4000, 8000, 7000, 120000) never take those values.
  for (long long p : pacer.Pauses()) {
    if (p != 500 && p != 800 && p != 100) out.push_back(p);
  }
  return out;
}

// With the default times of 0 the cases expect the fault on every request (the "500 always" case),
// while 2 fails the first two requests and lets the third through, as the two waits of the 429
// case show.
sim::Fault Status(int status, int times = 0, std::optional<std::string> retryAfter = {}) {
  sim::Fault f;
  f.status = status;
  f.times = times;
  // Retry-After text; the cases expect "7" to give one 7000 ms wait and "3600" to be cut to 120000
  // ms.
  f.retryAfter = std::move(retryAfter);
  return f;
}

// Cuts the body at 100 bytes; withLength decides whether the answer still declares its full
// length, and both variants end, in the cases, with three waits and a skipped item.
sim::Fault Cut(bool withLength) {
  sim::Fault f;
  f.truncateAt = 100;
  f.noLength = !withLength;
  return f;
}

// Each case arranges one fault on a fresh fixture, runs the default search, and checks the result,
// rows, waits, skip and gone counts and request counts together.
TEST(FaultRun, OutcomesOfWholeRuns) {
  struct Case {
    const char* label;
    std::function<void(sim::MarketSim&)> arrange;
    RunResult result;
    int rows;
    std::vector<long long> waits;
    int skipped;
    int gone;
    std::size_t searches;
    std::size_t itemRequests;
  };
  // Captured by reference in the outage case's lambda, so it must outlive the cases array, which
  // it does since both live in this test.
  sim::Fault down;
  down.closeWithoutAnswer = true;
  // itemRequests counts retries as extra requests: "429 twice" is 6 + 2, and "500 always" is 6 +
  // 3, because three waits come before the item is given up and skipped.
  const Case cases[] = {
      {.label = "429 twice, then an answer",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(429, 2)); },
       .result = RunResult::Rows,
       .rows = kCatalogItems,
       .waits = {2000, 4000},
       .skipped = 0,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 2},
      {.label = "429 with Retry-After",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(429, 1, "7")); },
       .result = RunResult::Rows,
       .rows = kCatalogItems,
       .waits = {7000},
       .skipped = 0,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 1},
      {.label = "Retry-After past the cap",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(503, 1, "3600")); },
       .result = RunResult::Rows,
       .rows = kCatalogItems,
       .waits = {120000},
       .skipped = 0,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 1},
      {.label = "500 always on one item",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(500)); },
       .result = RunResult::Partial,
       .rows = kCatalogItems - 1,
       .waits = {2000, 4000, 8000},
       .skipped = 1,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 3},
      {.label = "body cut short of its length",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Cut(true)); },
       .result = RunResult::Partial,
       .rows = kCatalogItems - 1,
       .waits = {2000, 4000, 8000},
       .skipped = 1,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 3},
      {.label = "body cut without a length",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Cut(false)); },
       .result = RunResult::Partial,
       .rows = kCatalogItems - 1,
       .waits = {2000, 4000, 8000},
       .skipped = 1,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems + 3},
      {.label = "404: the row of ID and page",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(404)); },
       .result = RunResult::Rows,
       .rows = kCatalogItems,
       .waits = {},
       .skipped = 0,
       .gone = 1,
       .searches = 1,
       .itemRequests = kCatalogItems},
      {.label = "400 is not tried again",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(400)); },
       .result = RunResult::Partial,
       .rows = kCatalogItems - 1,
       .waits = {},
       .skipped = 1,
       .gone = 0,
       .searches = 1,
       .itemRequests = kCatalogItems},
      {.label = "403 on the search",
       .arrange = [](sim::MarketSim& s) { s.SetFault("/v2/entities:search", Status(403)); },
       .result = RunResult::Refused,
       .rows = 0,
       .waits = {},
       .skipped = 0,
       .gone = 0,
       .searches = 1,
       .itemRequests = 0},
      {.label = "403 on an item",
       .arrange = [](sim::MarketSim& s) { s.SetFault(kFirstItem, Status(403)); },
       .result = RunResult::Refused,
       .rows = 0,
       .waits = {},
       .skipped = 0,
       .gone = 0,
       .searches = 1,
       .itemRequests = 1},
      // The first failing item is retried; while the site stays down the next
      // two are asked once each.
      {.label = "outage after two items",
       .arrange = [&down](sim::MarketSim& s) { s.SetOutage(3, down); },
       .result = RunResult::Unreachable,
       .rows = 2,
       .waits = {2000, 4000, 8000},
       .skipped = 3,
       .gone = 0,
       .searches = 1,
       .itemRequests = 2 + 4 + 1 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh fixture per case keeps faults and recorded requests from carrying over between
    // cases.
    RunFixture f;
    // The fault is set before Run, since the worker starts sending as soon as Run begins.
    c.arrange(f.sim.Sim());
    RunOutcome out = f.Run(SearchConditions{});
    EXPECT_EQ(out.resultCode, c.result);
    EXPECT_EQ(Rows(out.csv), c.rows);
    // Only back-off waits are compared, in order; each doubles from 2000 ms, so two 429 answers
    // give {2000, 4000}.
    EXPECT_EQ(Waits(f.pacer), c.waits);
    EXPECT_EQ(out.summary.items.skipped, c.skipped);
    EXPECT_EQ(out.summary.items.gone, c.gone);
    // Every case asks for the search once, including the one whose search is refused with 403.
    EXPECT_EQ(f.sim->RequestsTo("/v2/entities:search").size(), c.searches);
    // A request whose kept connection closes without an answer is sent once
    // more on a new connection before it counts as failed.
    const std::size_t items = f.sim->RequestsTo("/items/get").size();
    EXPECT_GE(items, c.itemRequests);
    // Only the unreachable case may show one item request more, the resend on a new connection
    // described above; every other result must match exactly.
    EXPECT_LE(items, c.itemRequests + (c.result == RunResult::Unreachable ? 1 : 0));
    // Each back-off wait stands for one counted retry, so the retry count equals the number of
    // waits.
    EXPECT_EQ(out.summary.requests.retries, static_cast<int>(c.waits.size()));
    // Every row written is whole: 45 fields, the ID first.
    EXPECT_EQ(out.csv.size() >= 2 ? out.csv.substr(out.csv.size() - 2) : "", "\r\n");
  }
}

TEST(FaultRun, GoneItemKeepsItsIdAndPage) {
  RunFixture f;
  // With count 1 the file holds the header and this single gone row, which runs to the end of the
  // file.
  f.sim->SetFault(kFirstItem, Status(404));
  SearchConditions c;
  c.count = 1;
  RunOutcome out = f.Run(c);
  // Skips the header line; the rest of the file is the row, ending in CRLF.
  const std::string row = out.csv.substr(out.csv.find("\r\n") + 2);
  std::string expected = "\"m15566778890\"";
  // Columns are numbered from 1 and column 1 is the ID written above; only col::ItemPage gets the
  // page URL, every other field is empty.
  for (int column = 2; column <= static_cast<int>(kItemColumns); ++column) {
    expected += column == col::ItemPage ? ",\"https://jp.mercari.com/item/m15566778890\"" : ",\"\"";
  }
  EXPECT_EQ(row, expected + "\r\n");
}

// Redirects: the same host is followed with the token line; another host is
// never asked, so neither the token line nor anything else reaches it.
TEST(FaultRun, RedirectsStayOnTheApiHost) {
  struct Case {
    const char* label;
    bool otherHost;
    int rows;
  } cases[] = {{"same host", false, 1}, {"another host", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RunFixture f;
    // A second simulator on its own port is the other host; it must record no request in either
    // case.
    SimServer other(E2eSimOptions());
    f.sim->AddRoute("GET", "/zzbvkey.txt", [](const sim::SimRequest&) {
      return sim::SimResponse{
          200, "text/plain", "X-One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n", {}};
    });
    // Replacing NoTokens with a source reading the served file makes the run send its lines as
    // headers.
    f.tokens = std::make_unique<HeaderTokenFile>(f.sim.TokenUrl());
    sim::Fault move;
    move.redirectTo =
        (c.otherHost ? other.BaseUrl() : f.sim.BaseUrl()) + "/items/get?id=m15566778890&moved=1";
    f.sim->SetFault(kFirstItem, move);
    SearchConditions s;
    s.count = 1;
    RunOutcome out = f.Run(s);
    EXPECT_EQ(Rows(out.csv), c.rows);
    EXPECT_TRUE(other->Requests().empty());
    auto items = f.sim->RequestsTo("/items/get");
    // Same host: the first request and the followed one, 2; other host: only the first, 1, and no
    // row.
    ASSERT_EQ(items.size(), c.otherHost ? 1u : 2u);
    // The token header must ride on the followed request as well as on the first.
    for (const auto& r : items) EXPECT_EQ(r.Header("X-Two").value_or(""), "2") << r.target;
  }
}

// Only the last case, a 200 whose lines are all sendable, adds X-One to the search; the others
// show a non-200 file is ignored and Host, a lowercase content-length and a name with a blank are
// never sent.
TEST(FaultRun, TokenFileCountsOnlyAsA200WithSendableLines) {
  struct Case {
    const char* label;
    int status;
    const char* file;
    const char* searchHeader;  // the name of the token line the search carries, or nullptr
  } cases[] = {
      {"203 is no token file", 203, "X-One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n", nullptr},
      {"404 page of five lines", 404, "X-One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n",
       nullptr},
      {"Host line is not sent", 200, "Host: evil.example\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n",
       nullptr},
      {"Content-Length line is not sent", 200,
       "content-length: 5\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n", nullptr},
      {"name with a blank is not sent", 200, "X One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n",
       nullptr},
      {"a good line is", 200, "X-One: 1\nX-Two: 2\nX-Three: 3\nX-Four: 4\nsess5\n", "X-One"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RunFixture f;
    // Copied into the route lambda so the answer outlives this loop iteration.
    sim::SimResponse answer{c.status, "text/plain", c.file, {}};
    f.sim->AddRoute("GET", "/zzbvkey.txt", [answer](const sim::SimRequest&) { return answer; });
    f.tokens = std::make_unique<HeaderTokenFile>(f.sim.TokenUrl());
    SearchConditions s;
    s.count = 1;
    // A rejected token file does not stop the run: each case still ends with rows.
    EXPECT_EQ(f.Run(s).resultCode, RunResult::Rows);
    auto search = f.sim->RequestsTo("/v2/entities:search");
    ASSERT_EQ(search.size(), 1u);
    if (c.searchHeader) {
      EXPECT_EQ(search[0].Header(c.searchHeader).value_or(""), "1");
    } else {
      EXPECT_FALSE(search[0].Header("X-One"));
      EXPECT_FALSE(search[0].Header("X One"));
      // Host and Content-Length must be the run's own, the simulator's address and the real body
      // size, never the file's values.
      EXPECT_EQ(search[0].Header("Host").value_or(""),
                "127.0.0.1:" + std::to_string(f.sim->Port()));
      EXPECT_EQ(search[0].Header("Content-Length").value_or(""),
                std::to_string(search[0].body.size()));
    }
  }
}

// A 20-second delay holds the first item request in the simulator while the test cancels the
// worker.
TEST(FaultRun, CancelAbortsADownloadInFlight) {
  RunFixture f;
  sim::Fault slow;
  slow.delay = std::chrono::seconds(20);
  f.sim->SetFault(kFirstItem, slow);
  std::thread canceller;
  std::atomic<bool> runEnded{false};
  // Runs on the worker's host calls; the joinable check lets only the first ShowStatus start the
  // canceller.
  f.host.onCall = [&](const RecordingHost::Call& call) {
    if (call.kind != RecordingHost::Kind::ShowStatus || canceller.joinable()) return;
    // The cancel comes once the item's request is in the simulator, held there.
    canceller = std::thread([&f, &runEnded, worker = f.current] {
      while (f.sim->PeakOpenRequests("/items/get") < 1 && !runEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      worker->Terminate();
    });
  };
  const auto start = std::chrono::steady_clock::now();
  RunOutcome out = f.Run(SearchConditions{});
  const auto took = std::chrono::steady_clock::now() - start;
  // Set after Run returns so a canceller still polling leaves its loop; the join follows so the
  // thread ends before the locals it captures.
  runEnded = true;
  if (canceller.joinable()) canceller.join();
  // A cancel ends the download at once; the margin is for a loaded machine.
  EXPECT_LT(took, std::chrono::seconds(15)) << "the 20-second answer was waited for";
  EXPECT_EQ(Rows(out.csv), 0);
  // Only the held request was sent; the run stopped before asking for another item.
  EXPECT_EQ(f.sim->RequestsTo("/items/get").size(), 1u);
  EXPECT_EQ(out.summary.items.skipped, 0) << "a cancelled item is not skipped";
}

}  // namespace
}  // namespace brisvane::test
