// brisvane-cli check-site, and what collect says of Shops products and of a
// changed answer layout, as their own processes against the simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "refdata/DefaultContent.h"
#include "support/CliRunner.h"
#include "support/ChangedAnswer.h"
#include "support/FixedAnswer.h"
#include "support/FileBytes.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"

namespace brisvane::test {
namespace {

namespace fs = std::filesystem;

// The simulator serves the e2e catalog folder and makes one shop product of its own, so check-site
// has a product of that kind to fetch.
sim::MarketSimOptions CatalogWithAShopsProduct() {
  sim::MarketSimOptions options;
  options.catalogDir = fs::path(BRISVANE_E2E_DIR) / "catalog";
  options.generatedShopProducts = 1;
  return options;
}

class CheckSite : public ::testing::Test {
 protected:
  // Runs before each test. The simulator starts on that catalog, and the data folder gets a
  // service.ini aiming the CLI at the simulator's URL with plain HTTP allowed. It also gets a
  // default database built from the seed folder.
  CheckSite() : m_server(CatalogWithAShopsProduct()) {
    fs::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << m_server.BaseUrl() << "\nAllowPlainHttp=1\n";
    BuildDefaultDatabase(m_dir / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  }

  CliRun Run(const std::string& command) {
    // Every command runs on this test's data folder through --data-dir.
    return RunCli(BRISVANE_CLI, command + " --data-dir " + m_dir.Path().string(), true);
  }

  // Every item answer with item_condition's name under another key.
  void ShiftItemAnswers() {
    // The catalog's stored answer for one item, with its condition name moved, is served for every
    // GET /items/get.
    const std::string answer = WithChangedCondition(
        ReadBytes(fs::path(BRISVANE_E2E_DIR) / "catalog" / "items" / "m27103948571.json"));
    m_server->AddRoute("GET", "/items/get", FixedAnswer(answer), sim::RouteKind::Api);
  }

  static std::vector<std::string> Starting(const std::vector<std::string>& lines,
                                           const std::string& start) {
    // rfind from position 0 can only match at the start, so this keeps the lines that begin with
    // start, in their order.
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.rfind(start, 0) == 0) out.push_back(l);
    }
    return out;
  }

  SimServer m_server;
  TempDir m_dir;
};

TEST_F(CheckSite, EveryAnswerReadsAsExpected) {
  // The database's bytes before the run, to show afterwards that check-site changed nothing.
  const std::string dbBefore = ReadBytes(m_dir / "db" / "bv_data.db");
  CliRun run = Run("check-site");
  EXPECT_EQ(run.exitCode, 0);
  // Each of the five steps prints exactly one tab-separated line, with status 200, a time in ms
  // and OK.
  for (const char* step : {"検索\tPOST ", "個人の出品\tGET ", "Shops の商品\tGET ", "出品者\tGET ",
                           "出品者の出品一覧\tGET "}) {
    auto lines = Starting(run.lines, step);
    ASSERT_EQ(lines.size(), 1u) << step;
    EXPECT_NE(lines[0].find("\t200\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" ms\tOK: "), std::string::npos) << lines[0];
  }
  EXPECT_NE(Starting(run.lines, "検索\tPOST " + m_server.BaseUrl() + "/v2/entities:search").size(),
            0u);
  // One search and one item fetch, no more.
  EXPECT_EQ(m_server->RequestsTo("/v2/entities:search").size(), 1u);
  EXPECT_EQ(m_server->RequestsTo("/items/get").size(), 1u);
  // Nothing written: no CSV file, the database as it was, no scratch file left.
  for (const auto& e : fs::recursive_directory_iterator(m_dir.Path()))
    EXPECT_NE(e.path().extension(), ".csv");
  EXPECT_EQ(ReadBytes(m_dir / "db" / "bv_data.db"), dbBefore);
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
}

TEST_F(CheckSite, ShiftedItemAnswerIsNamed) {
  ShiftItemAnswers();
  CliRun run = Run("check-site");
  // Exit 6: the item line says NG, names the condition column, and one summary line lists the
  // step.
  EXPECT_EQ(run.exitCode, 6);
  auto item = Starting(run.lines, "個人の出品\tGET ");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_NE(item[0].find("NG: 違う列: "), std::string::npos) << item[0];
  EXPECT_NE(item[0].find("商品の状態"), std::string::npos) << item[0];
  EXPECT_EQ(Starting(run.lines, "思ったとおりに読めなかった答え: 個人の出品（").size(), 1u);
}

// A Shops answer without productDetail names the columns it cannot fill.
TEST_F(CheckSite, ShopsAnswerWithoutDetailIsNamed) {
  const std::string prefix = "/v1/marketplaces/shops/products/";
  // Every GET under the shop products prefix answers with the requested id as name and no
  // productDetail field.
  m_server->AddPrefixRoute(
      "GET", prefix,
      [prefix](const sim::SimRequest& request) {
        sim::SimResponse r;
        const std::string id = request.path.substr(prefix.size());
        r.body = R"({"name":")" + id +
                 R"(","displayName":"x","productTags":[],"price":"100",)"
                 R"("updateTime":"2026-02-12T15:04:05Z"})"
                 "\n";
        return r;
      },
      sim::RouteKind::Api);
  CliRun run = Run("check-site");
  EXPECT_EQ(run.exitCode, 6);
  auto shops = Starting(run.lines, "Shops の商品\tGET ");
  ASSERT_EQ(shops.size(), 1u);
  // Only the shop line is NG; the item line stays clean.
  EXPECT_NE(shops[0].find("NG: 違う列: 商品説明, カテゴリー1"), std::string::npos) << shops[0];
  const auto item = Starting(run.lines, "個人の出品\tGET ");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item[0].find("NG"), std::string::npos) << item[0];
}

TEST_F(CheckSite, RefusedSearchEndsTheCheck) {
  // A 403 on the search ends the run with exit 5, and that one request is the only one the
  // simulator sees.
  sim::Fault refused;
  refused.status = 403;
  m_server->SetFault("/v2/entities:search", refused);
  CliRun run = Run("check-site");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(m_server->Requests().size(), 1u);
}

// collect: the changed layout is named at the end, rows kept, exit 6.
TEST_F(CheckSite, CollectReportsAChangedLayout) {
  ShiftItemAnswers();
  // collect with --no-shops and a count of 2. Both items get the shifted answer, so the summary
  // counts two products and names the columns.
  CliRun run = Run("collect --no-shops --count 2 --out " + (m_dir / "out.csv").string());
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(
      Starting(run.lines, "2件の商品で応答の形式が想定と異なります（列: 商品ID, 商品の状態）。")
          .size(),
      1u);
  const auto search = m_server->RequestsTo("/v2/entities:search");
  ASSERT_EQ(search.size(), 1u);
  // The search body limits itemTypes to a single type, and no request path contains /shops/.
  EXPECT_NE(search[0].body.find(R"("itemTypes":["ITEM_TYPE_MERCARI"])"), std::string::npos);
  for (const auto& r : m_server->Requests())
    EXPECT_EQ(r.path.find("/shops/"), std::string::npos) << r.path;
}

}  // namespace
}  // namespace brisvane::test
