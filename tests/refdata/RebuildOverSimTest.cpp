// Both rebuilds end to end: HttpFetch to the simulator on loopback, the
// scratch file, a real database file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "TableDump.h"
#include "DpopGate.h"
#include "ReferenceRoutes.h"
#include "RowPrinters.h"
#include "net/DpopProof.h"
#include "net/HttpFetch.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"
#include "refdata/DefaultContent.h"
#include "refdata/Sqlite.h"
#include "support/RecordingPacer.h"
#include "support/SimFixture.h"
#include "support/CliRunner.h"
#include "support/FixedAnswer.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::CliRun;
using test::RecordingPacer;
using test::SimServer;
using test::TempDir;

// Large tables: report the first differing rows, not every row.
void ExpectSameRows(const std::vector<std::string>& actual,
                    const std::vector<std::string>& expected) {
  // The size check fails on its own, but the shared prefix is still compared. For example, 10
  // actual rows against 12 expected gives one size failure and then rows 0 to 9 checked.
  EXPECT_EQ(actual.size(), expected.size());
  int shown = 0;
  // The loop stops at the shorter length or after five reported rows, whichever comes first. A
  // table that differs everywhere therefore yields five row messages rather than thousands.
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()) && shown < 5; ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "row " << i << ": " << actual[i] << "\n   expected: " << expected[i];
      ++shown;
    }
  }
}

// The closing lines of rebuilds that fell back to the page and the list.
const std::string kFromPage =
    "\n取得元: カテゴリページ（カテゴリデータセットは HTTP 404 で取得できませんでした）";
const std::string kFromList =
    "\n取得元: ブランド一覧（ブランドデータセットは HTTP 404 で取得できませんでした）";

// The options are returned at their defaults and handed to the fixture's server in the
// constructor.
sim::MarketSimOptions NoCatalog() {
  sim::MarketSimOptions options;
  return options;
}

// Each test gets a fresh temporary directory, a simulator server, and a database file built from
// the seed. Both rebuilds run against that file and are checked by dumping its tables.
class RebuildOverSim : public ::testing::Test {
 protected:
  // Members initialise in declaration order, not in this list's order. m_config can read m_server,
  // and m_fetch can take m_config and m_pacer, only because those three are declared above
  // m_fetch.
  RebuildOverSim()
      : m_server(NoCatalog()), m_config(m_server.Config()), m_fetch(m_config, m_pacer) {}

  // Without the data sets: the page and the list are read, as a site
  // without them is.
  void SetUp() override {
    // The third field is false here and true in DataSetRebuild's SetUp, whose tests reach the
    // data-set paths. Called here, the rebuilds fall back to the page and the list.
    sim::AddReferenceRoutes(m_server.Sim(), {BRISVANE_SEED_DIR, true, false});
    // The db folder must exist before the default database is written into it.
    std::filesystem::create_directories(m_dir / "db");
    BuildDefaultDatabase(DbFile(), BRISVANE_SEED_DIR);
    // The database is opened only after it is fully built, so every test starts from the seed
    // rows.
    m_db = ReferenceDatabase::Open(DbFile());
  }

  std::filesystem::path DbFile() const { return m_dir / "db" / "bv_data.db"; }

  // Points the data folder's service file at the simulator; the option for it.
  std::string DataDirForCli() {
    // The temporary stream is flushed and closed at the end of this statement, so the file is on
    // disk before the command line runs. Both bases point at the same loopback server.
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << m_server.BaseUrl()
        << "\nCategoryPageBase=" << m_server.BaseUrl() << "\nAllowPlainHttp=1\n";
    // The file sits under db/, while the option names the directory above it. The leading space
    // lets callers append the option straight onto a command string.
    return " --data-dir " + m_dir.Path().string();
  }

  // Each call builds a fresh context, so progress lines keep accumulating in m_progress across
  // calls within one test.
  RebuildResult Categories() { return RebuildCategoryTables(*m_db, Context()); }
  RebuildResult Brands() { return RebuildBrandTable(*m_db, Context()); }

  // The fields are positional. The progress callback captures this, so a context must not outlive
  // the fixture. confirmShrink is left unset here and installed by the tests that need it.
  RebuildContext Context() {
    return {m_config, m_fetch,  m_scratch,
            m_pacer,  m_proofs, [this](const std::string& s) { m_progress.push_back(s); }};
  }

  TempDir m_dir;
  SimServer m_server;
  ServiceConfig m_config;
  RecordingPacer m_pacer;
  HttpFetch m_fetch;
  // The scratch file lives in the temporary directory, so each test starts without one.
  ScratchFile m_scratch{m_dir / "tmp.dat"};
  DpopProof m_proofs;
  std::vector<std::string> m_progress;
  std::unique_ptr<ReferenceDatabase> m_db;
};

// The page path yields the seed tree plus three awkward rows, all of which land under top category
// 13.
TEST_F(RebuildOverSim, CategoryPageGivesTheSeedTreeAndTheAwkwardRowsUnderTheLastTop) {
  auto t02 = Dump(DbFile(), "T02_Category2");
  auto t03 = Dump(DbFile(), "T03_Category3");
  // The last top category's second-level count decides the awkward rows' CT2_ID.
  int lastTopCount = 0;
  // rfind with position 0 is a starts-with test. If 10 rows begin with "13|", the new rows get
  // CT2_ID 11 and 12.
  for (const auto& row : t02) lastTopCount += row.rfind("13|", 0) == 0 ? 1 : 0;
  const std::string next = std::to_string(lastTopCount + 1);
  const std::string after = std::to_string(lastTopCount + 2);
  t02.push_back("13|" + next + "|Kid's アウトレット|90001");
  t02.push_back("13|" + after + "|新着|0");
  // The third-level row hangs under the first added second-level row.
  t03.push_back("13|" + next + "|1|Men's|90002");

  RebuildResult result = Categories();
  EXPECT_EQ(result.outcome, RebuildOutcome::Replaced);
  EXPECT_EQ(result.message, "終了" + kFromPage);
  // The seed holds 144 second-level and 1167 third-level rows, the same current count the shrink
  // test reads. Adding two and one gives 146 and 1168.
  EXPECT_EQ(result.rows, 146);
  EXPECT_EQ(result.childRows, 1168);
  ExpectSameRows(Dump(DbFile(), "T02_Category2"), t02);
  ExpectSameRows(Dump(DbFile(), "T03_Category3"), t03);
  // One progress line per second-level row written. Only the first and last texts are pinned.
  ASSERT_EQ(m_progress.size(), 146u);
  EXPECT_EQ(m_progress.front(), "1件");
  EXPECT_EQ(m_progress.back(), "13件");
  // The page fetch records no pauses, unlike the list fetch below.
  EXPECT_TRUE(m_pacer.Pauses().empty());
}

TEST_F(RebuildOverSim, BrandListGivesEverySeedBrandAsTheJsonSaysIt) {
  // The default content is the seed as the rebuild stores it: escapes decoded,
  // commas kept, apostrophes as "’".
  std::vector<std::string> expected = Dump(DbFile(), "T04_Brand");
  // The seed count is taken before the four expected awkward rows are appended.
  const int seedCount = static_cast<int>(expected.size());
  expected.push_back("テスト’ブランド|Test’s Brand|990001");
  expected.push_back("カンマ, イリ|Comma, Inc|990002");
  expected.push_back("クオート|Quoted & Co|990003");
  expected.push_back("アト|After|990004");

  RebuildResult result = Brands();
  EXPECT_EQ(result.outcome, RebuildOutcome::Replaced)
      << result.fetch.status << " " << result.fetch.error;
  // The entries without an ID are counted and named.
  EXPECT_EQ(result.message, "終了\nIDが数値でないブランド 2件を除きました。" + kFromList);
  EXPECT_EQ(result.withoutCode, 2);
  // rows counts what was written, while counted also includes entries that were dropped. The two
  // entries without a numeric ID are the difference reported in withoutCode.
  EXPECT_EQ(result.rows, seedCount + sim::kAwkwardBrandsWritten);
  EXPECT_EQ(result.counted, seedCount + sim::kAwkwardBrandsCounted);
  EXPECT_EQ(result.rejected, 0);
  ExpectSameRows(Dump(DbFile(), "T04_Brand"), expected);
  // As with categories, there is one progress line per row written, and the last one carries the
  // final count.
  ASSERT_EQ(m_progress.size(), static_cast<std::size_t>(result.rows));
  EXPECT_EQ(m_progress.back(), std::to_string(result.rows) + "件");
  // Exactly one pause, of 500, is recorded for the list fetch.
  EXPECT_EQ(m_pacer.Pauses(), (std::vector<long long>{500}));
  // A brand typed as the listing shows it is found.
  EXPECT_EQ(m_db->LookupBrandCode("BABY,THE STARS SHINE BRIGHT"), "3897");
  EXPECT_EQ(m_db->LookupBrandCode("H&M"), "299");

  // One request, with a proof for it.
  auto requests = m_server->RequestsTo("/master/get_item_brands");
  // Exactly one request reached the list path, so the rebuild made no retry.
  ASSERT_EQ(requests.size(), 1u);
  auto proof = requests[0].Header("DPoP");
  ASSERT_TRUE(proof);
  // The proof must be bound to both the method and the path that were actually requested.
  EXPECT_TRUE(VerifyDpopProof(*proof, "GET", "/master/get_item_brands").valid);
}

// The sim's answers as the seed gives them, and a part of them.
std::string SeedPage() {
  // The page rebuilt from the seed file, as the simulator would serve it by default.
  return sim::CategoryPageHtml(
      LoadSeedCategories(std::filesystem::path(BRISVANE_SEED_DIR) / kSeedCategoriesFile), false);
}
std::string SeedList() {
  return sim::BrandListJson(
      LoadSeedBrands(std::filesystem::path(BRISVANE_SEED_DIR) / kSeedBrandsFile), false);
}

// Every top category, but only the first `keep` of each one's second-level
// categories; the first `keep` brands of each initial.
std::string SmallPage(int keep) {
  // Rows are kept in seed order, which lists each row after its parent.
  std::vector<SeedCategory> seed;
  int second = 0;
  bool keeping = true;
  for (const auto& c :
       LoadSeedCategories(std::filesystem::path(BRISVANE_SEED_DIR) / kSeedCategoriesFile)) {
    // The second-level counter restarts at each top category. Top rows are always kept.
    if (c.level == 1) second = 0;
    // keeping carries over to deeper rows, so third-level rows follow their parent's fate. With
    // keep 2, a top's third child and everything under it are dropped.
    if (c.level == 2) keeping = ++second <= keep;
    if (c.level == 1 || keeping) seed.push_back(c);
  }
  return sim::CategoryPageHtml(seed, false);
}
std::string SmallList(int keep) {
  std::vector<SeedBrand> seed;
  std::string initial;
  int n = 0;
  for (const auto& b : LoadSeedBrands(std::filesystem::path(BRISVANE_SEED_DIR) / kSeedBrandsFile)) {
    // The counter restarts whenever the initial changes. This assumes brands are grouped by
    // initial, since a second run of the same initial is counted afresh.
    if (b.initial != initial) {
      initial = b.initial;
      n = 0;
    }
    if (++n <= keep) seed.push_back(b);
  }
  return sim::BrandListJson(seed, false);
}

// Only the category page path is answered as HTML. Every other path is registered as an API route
// with FixedAnswer's defaults. The tests call this repeatedly on one path and expect the latest
// body to be served.
void Serve(sim::MarketSim& sim, const std::string& path, std::string body) {
  if (path == "/jp/category/") {
    sim.AddRoute("GET", path, test::FixedAnswer(std::move(body), 200, "text/html; charset=utf-8"));
  } else {
    sim.AddRoute("GET", path, test::FixedAnswer(std::move(body)), sim::RouteKind::Api);
  }
}

// Every case breaks one fetch or answer. The rebuild must report the failure and leave all three
// tables exactly as seeded.
TEST_F(RebuildOverSim, NothingUsableKeepsTheOldRows) {
  const auto t02 = Dump(DbFile(), "T02_Category2");
  const auto t03 = Dump(DbFile(), "T03_Category3");
  const auto t04 = Dump(DbFile(), "T04_Brand");
  const std::string page = SeedPage();
  const std::string list = SeedList();
  // The cut is made before the last top block's marker and then moved back to the start of its
  // line, removing that block entirely. The document is then closed so the page still ends like a
  // page.
  std::string lastTopMissing = page.substr(0, page.rfind("accordion-child"));
  lastTopMissing =
      lastTopMissing.substr(0, lastTopMissing.rfind('\n') + 1) + "</main></body></html>\n";
  sim::Fault truncated;
  truncated.truncateAt = 300000;
  sim::Fault empty;
  empty.emptyBody = true;
  sim::Fault closed;
  closed.closeWithoutAnswer = true;
  sim::Fault status500;
  status500.status = 500;

  // A case either sets a fault on the path or serves a replacement body, never both.
  struct Case {
    const char* label;
    std::string path;
    std::optional<sim::Fault> fault;
    std::optional<std::string> body;  // served whole, with its own length
    RebuildOutcome expected;
  } cases[] = {
      {"page: HTTP 500", "/jp/category/", status500, std::nullopt, RebuildOutcome::NoAnswer},
      {"page: connection closed without an answer", "/jp/category/", closed, std::nullopt,
       RebuildOutcome::NoAnswer},
      {"page: body broken off", "/jp/category/", truncated, std::nullopt, RebuildOutcome::NoAnswer},
      {"page: cut at 30 %, sent as if whole", "/jp/category/", std::nullopt,
       page.substr(0, page.size() * 3 / 10), RebuildOutcome::NoAnswer},
      {"page: no markers", "/jp/category/", std::nullopt,
       "<html><body>メンテナンス中</body></html>\n", RebuildOutcome::NothingFound},
      {"page: the last top category missing", "/jp/category/", std::nullopt, lastTopMissing,
       RebuildOutcome::Mismatch},
      {"list: HTTP 500", "/master/get_item_brands", status500, std::nullopt,
       RebuildOutcome::NoAnswer},
      {"list: connection closed without an answer", "/master/get_item_brands", closed, std::nullopt,
       RebuildOutcome::NoAnswer},
      {"list: body broken off", "/master/get_item_brands", truncated, std::nullopt,
       RebuildOutcome::NoAnswer},
      {"list: cut at 30 %, sent as if whole", "/master/get_item_brands", std::nullopt,
       list.substr(0, list.size() * 3 / 10), RebuildOutcome::NoAnswer},
      {"list: empty answer", "/master/get_item_brands", empty, std::nullopt,
       RebuildOutcome::NoAnswer},
      {"list: another layout", "/master/get_item_brands", std::nullopt,
       R"({"result":"OK","brands":[{"id":1}]})", RebuildOutcome::Mismatch},
      {"list: no brands", "/master/get_item_brands", std::nullopt, R"({"result":"OK","data":[]})",
       RebuildOutcome::NothingFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Faults are cleared and the reference routes re-added, so the previous case's fault or served
    // body does not carry into this one.
    m_server->ClearFaults();
    sim::AddReferenceRoutes(m_server.Sim(), {BRISVANE_SEED_DIR, true, false});
    if (c.fault) m_server->SetFault(c.path, *c.fault);
    if (c.body) Serve(m_server.Sim(), c.path, *c.body);
    // An earlier answer left in the scratch file must not be read instead.
    std::ofstream(m_scratch.Path()) << list;
    // The path alone decides which rebuild runs.
    RebuildResult result = c.path == "/jp/category/" ? Categories() : Brands();
    EXPECT_EQ(result.outcome, c.expected);
    // A failure must still say something, and must not say the success text.
    EXPECT_NE(result.message, "終了");
    EXPECT_FALSE(result.message.empty());
    // All three tables are checked whichever rebuild ran, so neither rebuild may touch the other's
    // tables.
    ExpectSameRows(Dump(DbFile(), "T02_Category2"), t02);
    ExpectSameRows(Dump(DbFile(), "T03_Category3"), t03);
    ExpectSameRows(Dump(DbFile(), "T04_Brand"), t04);
  }
}

// The page's top blocks split at their marker lines: [0] is what comes
// before the first, the last block runs to the page's end.
std::vector<std::string> TopBlocks(const std::string& page) {
  // Concatenating the returned blocks gives back the page unchanged.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = page.find("accordion-child"); at != std::string::npos;
       at = page.find("accordion-child", at + 1)) {
    // Each cut is made at the start of the marker's line. A marker on the first line (no newline
    // before it) makes rfind return npos, so +1 gives 0 and block [0] is empty.
    const std::size_t line = page.rfind('\n', at) + 1;
    // Tracing "a\nb accordion-child\nc accordion-child d": the blocks are "a\n", then "b
    // accordion-child\n", then "c accordion-child d".
    parts.push_back(page.substr(start, line - start));
    start = line;
  }
  parts.push_back(page.substr(start));
  return parts;
}

// Each block's rows go under the top category its link names, in whatever
// order the page lists the blocks; a code the table does not know, or a top
// category without a block, refuses the page and names the code.
TEST_F(RebuildOverSim, TopBlocksAreFiledByTheirOwnCode) {
  // A first rebuild from the seed page makes t02 and t03 hold the rebuilt rows, including the
  // awkward ones, as the baseline.
  Serve(m_server.Sim(), "/jp/category/", SeedPage());
  ASSERT_EQ(Categories().outcome, RebuildOutcome::Replaced);
  const auto t02 = Dump(DbFile(), "T02_Category2");
  const auto t03 = Dump(DbFile(), "T03_Category3");
  std::vector<std::string> blocks = TopBlocks(SeedPage());
  // At least four blocks are needed so that blocks 1 and 2 can be swapped while a later block
  // still closes the page.
  ASSERT_GT(blocks.size(), 3u);
  // The last block also closes the page: blocks 1 and 2 (レディース, メンズ) trade places.
  std::string swapped = blocks[0] + blocks[2] + blocks[1];
  for (std::size_t i = 3; i < blocks.size(); ++i) swapped += blocks[i];
  std::string unknown = blocks[0];
  std::string renamed = blocks[1];
  // "/jp/category/1/" is 15 characters long (13 for "/jp/category/" plus 2 for "1/"), which is the
  // length the next line replaces.
  const std::size_t link = renamed.find("/jp/category/1/");
  ASSERT_NE(link, std::string::npos);
  renamed.replace(link, 15, "/jp/category/99999/");
  unknown += renamed;
  for (std::size_t i = 2; i < blocks.size(); ++i) unknown += blocks[i];
  std::string missing = blocks[0];
  // Block 1 is dropped, so top code 1 has no block.
  for (std::size_t i = 2; i < blocks.size(); ++i) missing += blocks[i];
  std::string twice = blocks[0] + blocks[1];
  // The loop restarts at 1, so block 1 appears twice in a row.
  for (std::size_t i = 1; i < blocks.size(); ++i) twice += blocks[i];
  // This takes a copy and sorts it, so row sets can be compared when the page order changes the
  // written order.
  const auto sorted = [](std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  };

  Serve(m_server.Sim(), "/jp/category/", swapped);
  RebuildResult result = Categories();
  EXPECT_EQ(result.outcome, RebuildOutcome::Replaced);
  // The same rows, written in the page's order.
  ExpectSameRows(sorted(Dump(DbFile(), "T02_Category2")), sorted(t02));
  ExpectSameRows(sorted(Dump(DbFile(), "T03_Category3")), sorted(t03));
  // The seed page is restored so the table's written order matches t02 again. The refusal cases
  // below compare without sorting.
  Serve(m_server.Sim(), "/jp/category/", SeedPage());
  ASSERT_EQ(Categories().outcome, RebuildOutcome::Replaced);

  struct Case {
    const char* label;
    std::string page;
    std::string named;
  } cases[] = {
      {"a block of a code the table does not know", unknown, "コード 99999"},
      {"a top category of the table without its block", missing, "コード 1）"},
      {"a block given twice", twice, "コード 1）が二度"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(m_server.Sim(), "/jp/category/", c.page);
    result = Categories();
    EXPECT_EQ(result.outcome, RebuildOutcome::Mismatch);
    // The message must name the offending code, not just report a mismatch.
    EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
    ExpectSameRows(Dump(DbFile(), "T02_Category2"), t02);
    ExpectSameRows(Dump(DbFile(), "T03_Category3"), t03);
  }
}

// Each brand ID once (the first entry kept, the rest counted in the message),
// and an ASCII apostrophe finds the name stored with "’".
TEST_F(RebuildOverSim, BrandIdsAreKeptOnceAndApostrophesFound) {
  // IDs 7, 8, "7" and 7: the string "7" counts as a duplicate of 7, so two entries are dropped and
  // the first one is kept.
  Serve(
      m_server.Sim(), "/master/get_item_brands",
      R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":7,"name":"リーバイス","sub_name":"Levi's"},)"
      R"({"id":8,"name":"アディダス","sub_name":"adidas"},{"id":"7","name":"リーバイス2","sub_name":"Levi's 2"},)"
      R"({"id":7,"name":"リーバイス3","sub_name":"Levi's 3"}]}],"meta":{}})");
  RebuildContext context = Context();
  context.confirmShrink = [](const ShrinkQuestion&) {
    return true;
  };  // two rows for the seed's thousands
  RebuildResult result = RebuildBrandTable(*m_db, context);
  ASSERT_EQ(result.outcome, RebuildOutcome::Replaced);
  // Two rows are written out of four counted. The two dropped entries are the two duplicates named
  // in the message.
  EXPECT_EQ(result.rows, 2);
  EXPECT_EQ(result.counted, 4);
  EXPECT_EQ(result.message, "終了\n重複したブランドID 2件を除きました。" + kFromList);
  EXPECT_EQ(Dump(DbFile(), "T04_Brand"),
            (std::vector<std::string>{"リーバイス|Levi’s|7", "アディダス|adidas|8"}));
  EXPECT_EQ(m_db->LookupBrandCode("Levi's"), "7");
  // Surrounding spaces and the curly apostrophe still find code 7.
  EXPECT_EQ(m_db->LookupBrandCode(" Levi’s "), "7");
  EXPECT_EQ(m_db->LookupBrandCode("adidas"), "8");
  EXPECT_EQ(m_db->LookupBrandCode("Levis"), "7");  // apostrophes do not count at all
}

// Both rebuilds refuse a result far smaller than the current rows, whether there is no one to ask
// or the answer is no. Once the answer is yes, they replace.
TEST_F(RebuildOverSim, AFarSmallerResultNeedsTheUsersWord) {
  const auto t02 = Dump(DbFile(), "T02_Category2");
  const auto t04 = Dump(DbFile(), "T04_Brand");
  Serve(m_server.Sim(), "/jp/category/", SmallPage(2));
  Serve(m_server.Sim(), "/master/get_item_brands", SmallList(3));
  std::vector<ShrinkQuestion> asked;
  // Left empty in the first pass, so no confirmShrink is installed at all.
  std::optional<bool> answer;  // nothing: no one to ask

  for (std::optional<bool> a : {std::optional<bool>(), std::optional<bool>(false)}) {
    answer = a;
    RebuildContext context = Context();
    // The callback is installed only when an answer exists. It captures by reference, recording
    // each question and returning the current answer.
    if (answer)
      context.confirmShrink = [&](const ShrinkQuestion& q) {
        asked.push_back(q);
        return *answer;
      };
    for (bool categories : {true, false}) {
      SCOPED_TRACE(std::string(categories ? "categories" : "brands") +
                   (answer ? ", answered no" : ", no one asked"));
      RebuildResult result =
          categories ? RebuildCategoryTables(*m_db, context) : RebuildBrandTable(*m_db, context);
      EXPECT_EQ(result.outcome, RebuildOutcome::Shrinking);
      EXPECT_EQ(
          result.message,
          categories
              ? "取得したカテゴリが登録済みのカテゴリより大幅に少ないため、置き換えませんでした。\n"
                "登録済みのカテゴリはそのままです。"
              : "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。\n"
                "登録済みのブランドはそのままです。");
      // The old rows stay in both refused passes.
      EXPECT_EQ(Dump(DbFile(), "T02_Category2"), t02);
      EXPECT_EQ(Dump(DbFile(), "T04_Brand"), t04);
    }
  }
  // Only the "no" pass records questions, one per rebuild, in the order categories then brands.
  ASSERT_EQ(asked.size(), 2u);
  // current is the T02 plus T03 count, 144 + 1167 = 1311.
  EXPECT_EQ(asked[0].current, 144 + 1167);
  // found must be under 90 % of current. For 1311, found * 10 < 11799, so found is at most 1179.
  EXPECT_LT(asked[0].found * 10, asked[0].current * 9);
  EXPECT_EQ(asked[1].current, 16940);

  RebuildContext context = Context();
  context.confirmShrink = [](const ShrinkQuestion&) { return true; };
  EXPECT_EQ(RebuildCategoryTables(*m_db, context).outcome, RebuildOutcome::Replaced);
  EXPECT_EQ(RebuildBrandTable(*m_db, context).outcome, RebuildOutcome::Replaced);
  // After a yes, the rows written equal the found count that was put to the user.
  EXPECT_EQ(Dump(DbFile(), "T02_Category2").size() + Dump(DbFile(), "T03_Category3").size(),
            static_cast<std::size_t>(asked[0].found));
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), static_cast<std::size_t>(asked[1].found));
}

TEST_F(RebuildOverSim, BrandListAnswers401WithoutAValidProof) {
  const std::string url = m_server.BaseUrl() + "/master/get_item_brands";
  // The proofs come from a separate DpopProof rather than the fixture's, and the valid one is
  // still accepted.
  DpopProof other;
  struct Case {
    const char* label;
    std::string header;
    long status;
  } cases[] = {
      {"no proof", "", 401},
      {"not a proof", "DPoP: abc.def.ghi", 401},
      {"proof for another path",
       "DPoP: " + other.MakeProof("GET", m_server.BaseUrl() + "/items/get"), 401},
      {"proof for another method", "DPoP: " + other.MakeProof("POST", url), 401},
      {"valid proof", "DPoP: " + other.MakeProof("GET", url), 200},
  };
  for (const auto& c : cases) {
    // The header line is sent as given. An empty string sends no proof at all.
    auto result =
        m_fetch.GetToFileWithHeader(url, m_scratch.Path(), c.header, AnswerKind::BrandList);
    EXPECT_EQ(result.status, c.status) << c.label;
  }
}

TEST_F(RebuildOverSim, DpopCheckInstallsOnOtherPaths) {
  // The route returns a default-constructed response, which the test expects to arrive as 200 once
  // the proof passes.
  m_server->AddRoute(
      "GET", "/items/get", [](const sim::SimRequest&) { return sim::SimResponse{}; },
      sim::RouteKind::Api);
  // The proof check is added to a path that the reference routes do not cover.
  sim::RequireDpop(m_server.Sim(), "/items/get");
  // The proof is made over the full URL including the query, and is accepted.
  const std::string url = m_server.BaseUrl() + "/items/get?id=m123";
  EXPECT_EQ(m_fetch.GetToFileWithHeader(url, m_scratch.Path(), "", AnswerKind::Item).status, 401);
  EXPECT_EQ(m_fetch
                .GetToFileWithHeader(url, m_scratch.Path(),
                                     "DPoP: " + m_proofs.MakeProof("GET", url), AnswerKind::Item)
                .status,
            200);
}

CliRun RunCli(const std::string& arguments) { return test::RunCli(BRISVANE_CLI, arguments); }

TEST_F(RebuildOverSim, CommandLineRebuildsAndShowsTheTreeAsTheWindowNumbersIt) {
  const std::string dataDir = DataDirForCli();
  // The tree of top 13 is captured before the rebuild, for comparison with the tree afterwards.
  CliRun before = RunCli("categories --top 13" + dataDir);
  ASSERT_EQ(before.exitCode, 0);
  ASSERT_FALSE(before.lines.empty());

  CliRun rebuild = RunCli("rebuild-categories" + dataDir);
  EXPECT_EQ(rebuild.exitCode, 0);
  // substr(1) drops the leading newline of the source line, since the command line prints it as a
  // separate line.
  EXPECT_EQ(rebuild.lines, (std::vector<std::string>{"終了", kFromPage.substr(1)}));
  CliRun after = RunCli("categories --top 13" + dataDir);
  ASSERT_EQ(after.exitCode, 0);
  // The tree of the last top category gained the awkward nodes at its end;
  // the nodes before them keep their positions. Line 0 is the header, so
  // line k holds tree position k - 1.
  const std::size_t n = before.lines.size();
  // The three awkward rows are appended at the tree's end, after every existing node.
  ASSERT_EQ(after.lines.size(), n + 3);
  EXPECT_EQ(std::vector<std::string>(after.lines.begin(), after.lines.begin() + n), before.lines);
  // With 11 lines before (the header plus positions 0 to 9), the new lines are positions 10, 11
  // and 12.
  EXPECT_EQ(after.lines[n], std::to_string(n - 1) + "\t90001\tKid's アウトレット");
  // The third-level row is indented by two spaces and sits directly after its parent.
  EXPECT_EQ(after.lines[n + 1], std::to_string(n) + "\t90002\t  Men's");
  EXPECT_EQ(after.lines[n + 2], std::to_string(n + 1) + "\t0\t新着");

  CliRun tops = RunCli("categories" + dataDir);
  ASSERT_EQ(tops.lines.size(), 16u);  // the header, 14 top categories and the source
  EXPECT_EQ(tops.lines[1], "0\t（指定なし）");
  EXPECT_EQ(tops.lines[15].rfind("取得元: カテゴリページ（20", 0), 0u) << tops.lines[15];

  sim::Fault unavailable;
  unavailable.status = 503;
  // A 503 on the list must give exit code 1 and leave all 16940 seed brands in place.
  m_server->SetFault("/master/get_item_brands", unavailable);
  CliRun failed = RunCli("rebuild-brands" + dataDir);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), 16940u);
  m_server->ClearFaults();
  // With the fault cleared, the seed brands are kept and the awkward rows written are added.
  EXPECT_EQ(RunCli("rebuild-brands" + dataDir).exitCode, 0);
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), 16940u + sim::kAwkwardBrandsWritten);
}

TEST_F(RebuildOverSim, CommandLineReplacesAFarSmallerResultOnlyWithForce) {
  const std::string dataDir = DataDirForCli();
  Serve(m_server.Sim(), "/master/get_item_brands", SmallList(3));
  CliRun refused = test::RunCli(BRISVANE_CLI, "rebuild-brands" + dataDir, true);
  EXPECT_EQ(refused.exitCode, 1);
  ASSERT_GE(refused.lines.size(), 3u);
  EXPECT_EQ(refused.lines[0],
            "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。");
  EXPECT_EQ(refused.lines[1], "登録済みのブランドはそのままです。");
  // The third line gives the current count, the 90 % threshold and the way to override it.
  EXPECT_NE(refused.lines[2].find("16940 held now (under 90 %); --force replaces them anyway"),
            std::string::npos)
      << refused.lines[2];
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), 16940u);

  // --force replaces the rows without asking.
  CliRun forced = RunCli("rebuild-brands --force" + dataDir);
  EXPECT_EQ(forced.exitCode, 0);
  EXPECT_EQ(forced.lines, (std::vector<std::string>{"終了", kFromList.substr(1)}));
  const auto rows = Dump(DbFile(), "T04_Brand").size();
  EXPECT_GT(rows, 0u);
  // The new count must be below 90 % of 16940, that is under 15246.
  EXPECT_LT(rows, 16940u * 9 / 10);
}

// Today's data sets, as the site serves them.
class DataSetRebuild : public RebuildOverSim {
 protected:
  void SetUp() override {
    // The base SetUp runs first, then the routes are added again with the data-set flag on.
    RebuildOverSim::SetUp();
    sim::AddReferenceRoutes(m_server.Sim(), {BRISVANE_SEED_DIR, true, true});
  }
};

std::vector<std::string> RowsOfCode(const std::vector<std::string>& rows, const std::string& code) {
  std::vector<std::string> found;
  for (const auto& row : rows) {
    // The size check keeps the offset non-negative. Requiring "|" before the code means "572"
    // matches "...|572" but not "...|1572".
    if (row.size() > code.size() &&
        row.compare(row.size() - code.size() - 1, std::string::npos, "|" + code) == 0)
      found.push_back(row);
  }
  return found;
}

std::vector<std::string> RowsHolding(const std::vector<std::string>& rows,
                                     const std::string& part) {
  std::vector<std::string> found;
  for (const auto& row : rows) {
    // This matches a plain substring anywhere in the row.
    if (row.find(part) != std::string::npos) found.push_back(row);
  }
  return found;
}

TEST_F(DataSetRebuild, CategoriesComeFromTodaysTreeWithTheTopListRefilled) {
  RebuildResult result = Categories();
  ASSERT_EQ(result.outcome, RebuildOutcome::Replaced) << result.message;
  EXPECT_EQ(result.message, "終了\n取得元: カテゴリデータセット");
  // 21 tops and ファッション's two children, by display order.
  const auto t01 = Dump(DbFile(), "T01_Category1");
  // Row 0 plus 23 more, which is why topRows below is 23.
  ASSERT_EQ(t01.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(t01.begin(), t01.begin() + 5),
            (std::vector<std::string>{"0|（指定なし）|0", "1|レディース|1", "2|メンズ|2",
                                      "3|本・雑誌・漫画|5", "4|ベビー・キッズ|3"}));
  EXPECT_EQ(t01.back(), "23|アウトドア・釣り・旅行用品|2634");
  EXPECT_EQ(result.topRows, 23);
  // ワンピース > ひざ丈ワンピース is a third-level row; the fifth tier below it
  // (ノースリーブ, 1451) is searched through it.
  const auto t02 = Dump(DbFile(), "T02_Category2");
  const auto t03 = Dump(DbFile(), "T03_Category3");
  ASSERT_EQ(RowsHolding(t02, "|ワンピース|15").size(), 1u);
  const std::string onePiece = RowsHolding(t02, "|ワンピース|15")[0];
  // The row starts with "1|", so it sits under top category 1.
  EXPECT_EQ(onePiece.rfind("1|", 0), 0u);
  EXPECT_EQ(RowsHolding(t03, "|ひざ丈ワンピース|173").size(), 1u);
  // Code 1451 is in neither table. Only its third-level ancestor is stored.
  EXPECT_TRUE(RowsHolding(t02, "|1451").empty());
  EXPECT_TRUE(RowsHolding(t03, "|1451").empty());
  EXPECT_EQ(RowsHolding(t02, "|DIY・工具 1|").size(), 1u);  // a top the seed lacked
  // The counts reported in the result match the tables as written.
  EXPECT_EQ(static_cast<int>(t02.size()), result.rows);
  EXPECT_EQ(static_cast<int>(t03.size()), result.childRows);
  const auto source = m_db->ReadSource(ReferenceSet::Categories);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->source, "カテゴリデータセット");
  // The source is recorded with a fill time.
  EXPECT_FALSE(source->filledAt.empty());

  // One request, with the API headers, a proof and the one Accept the site takes.
  auto requests = m_server->RequestsTo("/master/v2/datasets/item_categories");
  ASSERT_EQ(requests.size(), 1u);
  // Exactly this Accept value, with the platform header and a proof bound to the data-set path.
  EXPECT_EQ(requests[0].Header("Accept"), "application/json");
  EXPECT_EQ(requests[0].Header("X-Platform"), "web");
  ASSERT_TRUE(requests[0].Header("DPoP"));
  EXPECT_TRUE(
      VerifyDpopProof(*requests[0].Header("DPoP"), "GET", "/master/v2/datasets/item_categories")
          .valid);
  // The page is never requested once the data set has answered.
  EXPECT_TRUE(m_server->RequestsTo("/jp/category/").empty());
}

TEST_F(DataSetRebuild, BrandsComeWithTheirReadingsAndFurtherSpellings) {
  RebuildResult result = Brands();
  ASSERT_EQ(result.outcome, RebuildOutcome::Replaced) << result.message;
  EXPECT_EQ(result.message, "終了\n取得元: ブランドデータセット");
  // Every seed brand plus the data set's new ones.
  EXPECT_EQ(result.rows, 16940 + sim::kNewBrands);
  // The data-set path records no pauses.
  EXPECT_TRUE(m_pacer.Pauses().empty());
  const auto t04 = Dump(DbFile(), "T04_Brand");
  EXPECT_EQ(RowsOfCode(t04, "572"),
            (std::vector<std::string>{"ザ ノースフェイス|THE NORTH FACE|572"}));
  // Name: the reading as shown; the other reading and subname are found too.
  EXPECT_EQ(RowsOfCode(t04, "57001"),
            (std::vector<std::string>{"オーレリア ノヴァ|Aurelia Nova|57001"}));
  EXPECT_EQ(m_db->LookupBrandCode("オーレリアノヴァ"), "57001");
  EXPECT_EQ(m_db->LookupBrandCode("HOKUTO KOBO"), "57002");
  EXPECT_EQ(m_db->LookupBrandCode("ほくとこうぼう"), "57002");
  // A half-width katakana spelling finds the same code.
  EXPECT_EQ(m_db->LookupBrandCode("ﾉｰｽﾌｪｲｽ"), "572");
  EXPECT_EQ(m_db->ReadSource(ReferenceSet::Brands)->source, "ブランドデータセット");
  EXPECT_TRUE(m_server->RequestsTo("/master/get_item_brands").empty());
}

// Any other Accept is refused as the site refuses it; a proof is still needed.
TEST_F(DataSetRebuild, DataSetsTakeOnlyJsonAccept) {
  for (const char* path :
       {"/master/v2/datasets/item_categories", "/master/v2/datasets/item_brands"}) {
    SCOPED_TRACE(path);
    const std::string url = m_server.BaseUrl() + path;
    // A fresh proof is made on each call, bound to this URL.
    const auto proof = [&] { return "DPoP: " + m_proofs.MakeProof("GET", url); };
    // The JSON header block's usual "application/json, text/plain, */*".
    FetchResult other =
        m_fetch.GetToFileWithHeader(url, m_scratch.Path(), proof, AnswerKind::DataSet);
    // The 406 body text is what lands in the scratch file.
    EXPECT_EQ(other.status, 406);
    EXPECT_EQ(m_scratch.Lines(), (std::vector<std::string>{"no accepted candidate variant"}));
    // The dedicated data-set fetch is accepted, but only with a proof.
    EXPECT_EQ(m_fetch.GetDataSet(url, m_scratch.Path(), proof).status, 200);
    EXPECT_EQ(m_fetch.GetDataSet(url, m_scratch.Path(), {}).status, 401);
  }
}

// A data set the site answers with an error other than a refusal keeps the
// old rows; the page is not tried.
TEST_F(DataSetRebuild, AFailingDataSetKeepsTheRowsWithoutFallingBack) {
  const auto t01 = Dump(DbFile(), "T01_Category1");
  sim::Fault unavailable;
  unavailable.status = 503;
  // 503 is not a refusal, so the rebuild must stop instead of reading the page.
  m_server->SetFault("/master/v2/datasets/item_categories", unavailable);
  RebuildResult result = Categories();
  EXPECT_EQ(result.outcome, RebuildOutcome::NoAnswer);
  EXPECT_EQ(result.message,
            "カテゴリデータセットを取得できませんでした。\n登録済みのカテゴリはそのままです。");
  EXPECT_EQ(Dump(DbFile(), "T01_Category1"), t01);
  EXPECT_TRUE(m_server->RequestsTo("/jp/category/").empty());
}

TEST_F(DataSetRebuild, CommandLineBringsTodaysDataAndFindsBrandsAsTyped) {
  const std::string dataDir = DataDirForCli();
  CliRun categories = RunCli("rebuild-categories" + dataDir);
  EXPECT_EQ(categories.exitCode, 0);
  EXPECT_EQ(categories.lines, (std::vector<std::string>{"終了", "取得元: カテゴリデータセット"}));
  CliRun tops = RunCli("categories" + dataDir);
  ASSERT_EQ(tops.lines.size(), 26u);  // the header, 24 rows, the source
  EXPECT_EQ(tops.lines[2], "1\tレディース");
  EXPECT_EQ(tops.lines[25].rfind("取得元: カテゴリデータセット（20", 0), 0u) << tops.lines[25];

  // A full-width spelling finds the half-width brand name.
  CliRun found = RunCli("brands ＮＩＫＥ" + dataDir);
  EXPECT_EQ(found.exitCode, 0);
  ASSERT_GE(found.lines.size(), 2u);
  EXPECT_EQ(found.lines[0], "ブランドコード\tブランド名\t第二名");
  EXPECT_EQ(found.lines[1], "857\tナイキ\tNIKE");
  // A name with no match exits with 1 rather than an empty list.
  CliRun none = test::RunCli(BRISVANE_CLI, "brands xqzxqzxq" + dataDir, true);
  EXPECT_EQ(none.exitCode, 1);

  // A name that fits none is refused with the brands it is close to (exit 2).
  std::filesystem::create_directories(m_dir / "out");
  CliRun refused = test::RunCli(
      BRISVANE_CLI,
      "collect --brand ノースフェース --out " + (m_dir / "out" / "a.csv").string() + dataDir, true);
  // The run is refused before any output: exit 2, a suggestion of close brands, and no CSV file
  // written.
  EXPECT_EQ(refused.exitCode, 2);
  ASSERT_GE(refused.lines.size(), 3u);
  EXPECT_EQ(refused.lines[0], "入力されたブランド名では絞り込みができません。");
  EXPECT_EQ(refused.lines[1], "他のブランド名を入力してください。");
  EXPECT_EQ(refused.lines[2].rfind("もしかして: ザ ノースフェイス（THE NORTH FACE）", 0), 0u)
      << refused.lines[2];
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "a.csv"));
}

}  // namespace
}  // namespace brisvane
