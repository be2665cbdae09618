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
#include "engine/DpopProof.h"
#include "engine/Unicommon.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"
#include "refdata/DefaultContent.h"
#include "refdata/Sqlite.h"
#include "support/RecordingPacer.h"
#include "support/SimFixture.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::RecordingPacer;
using test::SimServer;
using test::CliRun;
using test::TempDir;

// Large tables: report the first differing rows, not every row.
void ExpectSameRows(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  int shown = 0;
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()) && shown < 5; ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "row " << i << ": " << actual[i] << "\n   expected: " << expected[i];
      ++shown;
    }
  }
}

sim::MarketSimOptions NoCatalog() {
  sim::MarketSimOptions options;
  return options;
}

class RebuildOverSim : public ::testing::Test {
 protected:
  RebuildOverSim() : m_server(NoCatalog()), m_config(m_server.Config()), m_fetch(m_config) {}

  void SetUp() override {
    sim::AddReferenceRoutes(m_server.Sim(), {BRISVANE_SEED_DIR, true});
    std::filesystem::create_directories(m_dir / "db");
    BuildDefaultDatabase(DbFile(), BRISVANE_SEED_DIR);
    m_db = ReferenceDatabase::Open(DbFile());
  }

  std::filesystem::path DbFile() const { return m_dir / "db" / "bv_data.db"; }

  RebuildResult Categories() { return RebuildCategoryTables(*m_db, Context()); }
  RebuildResult Brands() { return RebuildBrandTable(*m_db, Context()); }

  RebuildContext Context() {
    return {m_config, m_fetch, m_scratch, m_pacer, m_proofs,
            [this](const std::string& s) { m_progress.push_back(s); }};
  }

  TempDir m_dir;
  SimServer m_server;
  ServiceConfig m_config;
  HttpFetch m_fetch;
  ScratchFile m_scratch{m_dir / "tmp.dat"};
  RecordingPacer m_pacer;
  DpopProof m_proofs;
  std::vector<std::string> m_progress;
  std::unique_ptr<ReferenceDatabase> m_db;
};

TEST_F(RebuildOverSim, CategoryPageGivesTheSeedTreeAndTheAwkwardRowsUnderTheLastTop) {
  auto t02 = Dump(DbFile(), "T02_Category2");
  auto t03 = Dump(DbFile(), "T03_Category3");
  // The last top category's second-level count decides the awkward rows' CT2_ID.
  int lastTopCount = 0;
  for (const auto& row : t02) lastTopCount += row.rfind("13|", 0) == 0 ? 1 : 0;
  const std::string next = std::to_string(lastTopCount + 1);
  const std::string after = std::to_string(lastTopCount + 2);
  t02.push_back("13|" + next + "|Kid's アウトレット|90001");
  t02.push_back("13|" + after + "|新着|0");
  t03.push_back("13|" + next + "|1|Men's|90002");

  RebuildResult result = Categories();
  EXPECT_EQ(result.outcome, RebuildOutcome::Replaced);
  EXPECT_EQ(result.message, "終了");
  EXPECT_EQ(result.rows, 146);
  EXPECT_EQ(result.childRows, 1168);
  ExpectSameRows(Dump(DbFile(), "T02_Category2"), t02);
  ExpectSameRows(Dump(DbFile(), "T03_Category3"), t03);
  ASSERT_EQ(m_progress.size(), 146u);
  EXPECT_EQ(m_progress.front(), "1件");
  EXPECT_EQ(m_progress.back(), "13件");
  EXPECT_TRUE(m_pacer.Pauses().empty());
}

// What the brand rebuild stores for a seed brand: the service's escapes as
// they stand, "’" for apostrophes, no `:"` (the clean-up removes every one,
// also a colon that ends a name), trimmed, a second name cut at its first
// comma.
BrandRow Stored(const SeedBrand& b) {
  auto stored = [](std::string text) {
    ReplaceAll(text, "&", "\\u0026");
    ReplaceAll(text, "<", "\\u003c");
    ReplaceAll(text, ">", "\\u003e");
    ReplaceAll(text, "'", "\xE2\x80\x99");
    if (!text.empty() && text.back() == ':') text.pop_back();
    return TrimCopy(text);
  };
  std::string sub = b.subName.substr(0, b.subName.find(','));
  return {stored(b.name), stored(sub), std::to_string(b.id)};
}

TEST_F(RebuildOverSim, BrandListGivesEverySeedBrandAndSkipsTheUnreadableOnes) {
  std::vector<std::string> expected;
  for (const auto& b : LoadSeedBrands(std::filesystem::path(BRISVANE_SEED_DIR) / kSeedBrandsFile)) {
    auto row = Stored(b);
    expected.push_back(row.name + "|" + row.subName + "|" + row.code);
  }
  const int seedCount = static_cast<int>(expected.size());
  expected.push_back("テスト’ブランド|Test’s Brand|990001");
  expected.push_back("アト|After|990003");

  RebuildResult result = Brands();
  EXPECT_EQ(result.outcome, RebuildOutcome::Replaced) << result.fetch.status << " " << result.fetch.error;
  EXPECT_EQ(result.message, "終了");
  EXPECT_EQ(result.rows, seedCount + sim::kAwkwardBrandsWritten);
  EXPECT_EQ(result.counted, seedCount + sim::kAwkwardBrandsCounted);
  EXPECT_EQ(result.rejected, 0);
  ExpectSameRows(Dump(DbFile(), "T04_Brand"), expected);
  ASSERT_EQ(m_progress.size(), static_cast<std::size_t>(result.counted));
  EXPECT_EQ(m_progress.back(), std::to_string(result.counted) + "件");
  EXPECT_EQ(m_pacer.Pauses(), (std::vector<long long>{500}));

  // One request, with a proof for it; the entries replaced the download.
  auto requests = m_server->RequestsTo("/master/get_item_brands");
  ASSERT_EQ(requests.size(), 1u);
  auto proof = requests[0].Header("DPoP");
  ASSERT_TRUE(proof);
  EXPECT_TRUE(VerifyDpopProof(*proof, "GET", "/master/get_item_brands").valid);
  auto lines = m_scratch.Lines();
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"({"result":"OK")");
  EXPECT_EQ(lines[1], "sub_name");
  EXPECT_EQ(lines.back(), "sub_name");
}

TEST_F(RebuildOverSim, NothingUsableKeepsTheOldRows) {
  const auto t02 = Dump(DbFile(), "T02_Category2");
  const auto t03 = Dump(DbFile(), "T03_Category3");
  const auto t04 = Dump(DbFile(), "T04_Brand");
  auto shortPage = [](const sim::SimRequest&) {
    sim::SimResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<html><body>メンテナンス中</body></html>\n";
    return r;
  };
  sim::Fault truncated;
  truncated.truncateAt = 300000;
  sim::Fault empty;
  empty.emptyBody = true;
  sim::Fault closed;
  closed.closeWithoutAnswer = true;
  sim::Fault status500;
  status500.status = 500;

  struct Case {
    const char* label;
    std::string path;
    std::optional<sim::Fault> fault;
    bool replacePage;
    RebuildOutcome expected;
  } cases[] = {
      {"page: HTTP 500", "/jp/category/", status500, false, RebuildOutcome::NoAnswer},
      {"page: connection closed without an answer", "/jp/category/", closed, false, RebuildOutcome::NoAnswer},
      {"page: body broken off", "/jp/category/", truncated, false, RebuildOutcome::NoAnswer},
      {"page: no markers", "/jp/category/", std::nullopt, true, RebuildOutcome::NothingFound},
      {"list: HTTP 500", "/master/get_item_brands", status500, false, RebuildOutcome::NoAnswer},
      {"list: connection closed without an answer", "/master/get_item_brands", closed, false,
       RebuildOutcome::NoAnswer},
      {"list: body broken off", "/master/get_item_brands", truncated, false, RebuildOutcome::NoAnswer},
      {"list: empty answer", "/master/get_item_brands", empty, false, RebuildOutcome::NothingFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_server->ClearFaults();
    if (c.fault) m_server->SetFault(c.path, *c.fault);
    if (c.replacePage) m_server->AddRoute("GET", c.path, shortPage);
    // An earlier answer left in the scratch file must not be read instead.
    std::ofstream(m_scratch.Path()) << "{\"id\":1,\"name\":\"古い\",\"sub_name\":\"old\"}\n";
    RebuildResult result = c.path == "/jp/category/" ? Categories() : Brands();
    EXPECT_EQ(result.outcome, c.expected);
    EXPECT_NE(result.message, "終了");
    EXPECT_FALSE(result.message.empty());
    ExpectSameRows(Dump(DbFile(), "T02_Category2"), t02);
    ExpectSameRows(Dump(DbFile(), "T03_Category3"), t03);
    ExpectSameRows(Dump(DbFile(), "T04_Brand"), t04);
  }
}

TEST_F(RebuildOverSim, BrandListAnswers401WithoutAValidProof) {
  const std::string url = m_server.BaseUrl() + "/master/get_item_brands";
  DpopProof other;
  struct Case {
    const char* label;
    std::string header;
    long status;
  } cases[] = {
      {"no proof", "", 401},
      {"not a proof", "DPoP: abc.def.ghi", 401},
      {"proof for another path", "DPoP: " + other.MakeProof("GET", m_server.BaseUrl() + "/items/get"), 401},
      {"proof for another method", "DPoP: " + other.MakeProof("POST", url), 401},
      {"valid proof", "DPoP: " + other.MakeProof("GET", url), 200},
  };
  for (const auto& c : cases) {
    auto result = m_fetch.GetToFileWithHeader(url, m_scratch.Path(), c.header);
    EXPECT_EQ(result.status, c.status) << c.label;
  }
}

TEST_F(RebuildOverSim, DpopCheckInstallsOnOtherPaths) {
  m_server->AddRoute("GET", "/items/get", [](const sim::SimRequest&) { return sim::SimResponse{}; },
                     sim::RouteKind::Api);
  sim::RequireDpop(m_server.Sim(), "/items/get");
  const std::string url = m_server.BaseUrl() + "/items/get?id=m123";
  EXPECT_EQ(m_fetch.GetToFileWithHeader(url, m_scratch.Path(), "").status, 401);
  EXPECT_EQ(m_fetch.GetToFileWithHeader(url, m_scratch.Path(), "DPoP: " + m_proofs.MakeProof("GET", url)).status,
            200);
}

CliRun RunCli(const std::string& arguments) { return test::RunCli(BRISVANE_CLI, arguments); }

TEST_F(RebuildOverSim, CommandLineRebuildsAndShowsTheTreeAsTheWindowNumbersIt) {
  std::ofstream(m_dir / "db" / "service.ini")
      << "[Service]\nApiBase=" << m_server.BaseUrl() << "\nCategoryPageBase=" << m_server.BaseUrl()
      << "\nAllowPlainHttp=1\n";
  const std::string dataDir = " --data-dir " + m_dir.Path().string();
  CliRun before = RunCli("categories --top 13" + dataDir);
  ASSERT_EQ(before.exitCode, 0);
  ASSERT_FALSE(before.lines.empty());

  CliRun rebuild = RunCli("rebuild-categories" + dataDir);
  EXPECT_EQ(rebuild.exitCode, 0);
  EXPECT_EQ(rebuild.lines, (std::vector<std::string>{"終了"}));
  CliRun after = RunCli("categories --top 13" + dataDir);
  ASSERT_EQ(after.exitCode, 0);
  // The tree of the last top category gained the awkward nodes at its end;
  // the nodes before them keep their positions.
  const std::size_t n = before.lines.size();
  ASSERT_EQ(after.lines.size(), n + 3);
  EXPECT_EQ(std::vector<std::string>(after.lines.begin(), after.lines.begin() + n), before.lines);
  EXPECT_EQ(after.lines[n], std::to_string(n) + "\t90001\tKid's アウトレット");
  EXPECT_EQ(after.lines[n + 1], std::to_string(n + 1) + "\t90002\t  Men's");
  EXPECT_EQ(after.lines[n + 2], std::to_string(n + 2) + "\t0\t新着");

  CliRun tops = RunCli("categories" + dataDir);
  ASSERT_EQ(tops.lines.size(), 14u);
  EXPECT_EQ(tops.lines[0], "0\t（指定なし）");

  sim::Fault unavailable;
  unavailable.status = 503;
  m_server->SetFault("/master/get_item_brands", unavailable);
  CliRun failed = RunCli("rebuild-brands" + dataDir);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), 16940u);
  m_server->ClearFaults();
  EXPECT_EQ(RunCli("rebuild-brands" + dataDir).exitCode, 0);
  EXPECT_EQ(Dump(DbFile(), "T04_Brand").size(), 16940u + sim::kAwkwardBrandsWritten);
}

}  // namespace
}  // namespace brisvane
