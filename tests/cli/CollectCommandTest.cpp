// brisvane-cli collect as its own process against the simulator.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "SimCatalog.h"
#include "export/CsvWriter.h"
#include "net/FileMessages.h"
#include "refdata/DefaultContent.h"
#include "support/CliRunner.h"
#include "support/ExpectedCsv.h"
#include "support/FileBytes.h"
#include "support/SmallDisk.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"
#include "text/TextRoutines.h"

namespace brisvane::test {
namespace {

// The run's summary line (a hint may follow it).
std::string SummaryOf(const CliRun& run) {
  for (auto line = run.lines.rbegin(); line != run.lines.rend(); ++line) {
    if (line->find(" 出力しました（") != std::string::npos) return *line;
  }
  return {};
}

sim::MarketSimOptions FrozenCatalog() {
  sim::MarketSimOptions options;
  options.catalogDir = std::filesystem::path(BRISVANE_E2E_DIR) / "catalog";
  return options;
}

// The first field of every row.
std::vector<std::string> ItemIds(const std::string& csv) {
  std::vector<std::string> ids;
  for (const std::string& line : SplitLines(csv)) {
    if (line.rfind("\"m", 0) == 0) ids.push_back(line.substr(1, line.find('"', 1) - 1));
  }
  return ids;
}

// Holds the first request for one item until released; later ones pass.
class ItemHold {
 public:
  explicit ItemHold(const std::string& id)
      : m_matches([id](const sim::SimRequest& r) { return r.QueryParam("id") == id; }) {}
  // Any request matches asks for.
  explicit ItemHold(std::function<bool(const sim::SimRequest&)> matches)
      : m_matches(std::move(matches)) {}
  ~ItemHold() { Release(); }

  std::optional<sim::SimResponse> Check(const sim::SimRequest& request) {
    std::unique_lock lock(m_mutex);
    if (!m_matches(request) || m_state != State::Waiting) return std::nullopt;
    m_state = State::Holding;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_state == State::Released; });
    return std::nullopt;
  }
  // Whether the request is held; false once `run` has ended without it.
  bool WaitUntilHeldOrEnded(const std::future<CliRun>& run) {
    std::unique_lock lock(m_mutex);
    while (m_state == State::Waiting) {
      if (run.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return false;
      m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    return m_state == State::Holding;
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_state = State::Released;
    m_changed.notify_all();
  }

 private:
  enum class State { Waiting, Holding, Released };
  const std::function<bool(const sim::SimRequest&)> m_matches;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  State m_state = State::Waiting;
};

class CollectCommand : public ::testing::Test {
 protected:
  CollectCommand() : m_server(FrozenCatalog()) {
    WriteService(m_server.BaseUrl());
    BuildDefaultDatabase(m_dir / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  }

  void WriteService(const std::string& base) {
    std::filesystem::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << base << "\nCategoryPageBase=" << base << "\nAllowPlainHttp=1\n";
  }

  CliRun Collect(const std::string& options) {
    return RunCli(BRISVANE_CLI,
                  "collect --data-dir " + m_dir.Path().string() + " --out " +
                      (m_dir / "out").string() + " " + options,
                  true);
  }

  SimServer m_server;
  TempDir m_dir;
};

// Code page 932 as asked: the characters it cannot hold are counted.
TEST_F(CollectCommand, WritesTheFileAndSumsUp) {
  CliRun run = Collect("--count 4 --encoding CP932");
  ASSERT_EQ(run.exitCode, 0);
  // ".csv" is added to a name without it.
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"), ExpectedFourItems(CsvEncoding::Cp932));
  // The summary, then the hint as a sentence of its own.
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[run.lines.size() - 2],
            (m_dir / "out.csv").string() +
                " に 4件 出力しました（リクエスト 5回、再試行 0回、取得できなかった商品 0件、"
                "削除済みの商品 0件、保存できなかった画像 0枚、応答なし 0回、HTTPエラー 0回、"
                "「?」に置き換えた文字 2字）。");
  EXPECT_EQ(run.lines.back(), "「?」に置き換えた文字は --encoding utf-8 で残せます。");
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
}

// Lines of a UTF-8 text file after its byte-order mark (none: nothing).
std::vector<std::string> Utf8Lines(const std::string& bytes) {
  if (bytes.rfind(kUtf8ByteOrderMark, 0) != 0) return {};
  return SplitLines(bytes.substr(kUtf8ByteOrderMark.size()));
}

// Without --encoding a new file is the platform's: UTF-8 after a byte-order
// mark here. A run where nothing failed logs its conditions and its summary.
TEST_F(CollectCommand, DefaultEncodingAndTheLogOfARunWithoutFailures) {
  CliRun run = Collect("--count 4");
  ASSERT_EQ(run.exitCode, 0);
  const std::string csv = ReadBytes(m_dir / "out.csv");
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv, ExpectedFourItems(CsvEncoding::Utf8Bom));
  ASSERT_FALSE(run.lines.empty());
  const std::string summary =
      (m_dir / "out.csv").string() +
      " に 4件 出力しました（リクエスト 5回、再試行 0回、取得できなかった商品 0件、"
      "削除済みの商品 0件、保存できなかった画像 0枚、応答なし 0回、HTTPエラー 0回）。";
  EXPECT_EQ(run.lines.back(), summary) << "no line names the log: nothing failed";

  const std::vector<std::string> log = Utf8Lines(ReadBytes(m_dir / "out.log"));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].rfind("取得開始: 20", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "キーワード: 指定なし") << "as the report reads it";
  EXPECT_EQ(log[log.size() - 3], "分類毎の商品最大取得数: 4");
  EXPECT_EQ(log[log.size() - 2], "");
  EXPECT_EQ(log.back(), summary);
}

TEST_F(CollectCommand, ExitCodesByOutcome) {
  struct Case {
    const char* label;
    const char* options;
    int exitCode;
    const char* lastLine;
  } cases[] = {
      {"nothing found", "--keyword 存在しない商品", 1, "該当する商品情報は見つかりませんでした。"},
      {"malformed seller", "--seller 12345678", 2, "出品者ID項目の入力が正しくありません。"},
      {"empty photo folder", "--photos ''", 2, "商品画像の保存先が指定されていません。"},
  };
  for (const auto& c : cases) {
    CliRun run = Collect(c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
    ASSERT_FALSE(run.lines.empty()) << c.label;
    EXPECT_EQ(run.lines.back(), c.lastLine) << c.label;
  }
}

// Values the window's controls could never hold are refused before any request.
TEST_F(CollectCommand, RefusesValuesTheWindowCannotHold) {
  const std::string tooLong(31, 'a');
  struct Case {
    std::string options;
    std::string message;  // after "brisvane-cli collect: "
  } cases[] = {
      {"--count abc", "--count: 「abc」は1から99999までの整数ではありません"},
      {"--count 0", "--count: 「0」は1から99999までの整数ではありません"},
      {"--count 100000", "--count: 「100000」は1から99999までの整数ではありません"},
      {"--count ''", "--count: 「」は1から99999までの整数ではありません"},
      {"--count ' 5'", "--count: 「 5」は1から99999までの整数ではありません"},
      {"--price-min abc", "--price-min: 「abc」は7桁までの数字（0-9）ではありません"},
      {"--price-min -5", "--price-min: 「-5」は7桁までの数字（0-9）ではありません"},
      {"--price-max 12345678", "--price-max: 「12345678」は7桁までの数字（0-9）ではありません"},
      {"--shipping 3", "--shipping: 「3」は0から2までの整数ではありません"},
      {"--status x", "--status: 「x」は0から2までの整数ではありません"},
      {"--order 7", "--order: 「7」は0から4までの整数ではありません"},
      {"--condition 0", "--condition: 「0」は1から6までの整数ではありません"},
      {"--condition 1 --condition 7", "--condition: 「7」は1から6までの整数ではありません"},
      {"--top 99", "--top: 99は大分類の一覧の位置ではありません（0〜13）"},
      {"--top 1 --node 999",
       "--node: 999は「レディース」のカテゴリツリーの位置ではありません（0〜197）"},
      {"--node 2", "--node には --top が必要です"},
      {"--top （指定なし） --node 2", "--node には --top が必要です"},
      {"--keyword " + tooLong, "--keyword: 30文字を超えています"},
      {"--brand " + tooLong, "--brand: 30文字を超えています"},
      {"--seller " + std::string(47, '1'), "--seller: 46文字を超えています"},
      {"--encoding latin1",
       "--encoding: 「latin1」は使えません。cp932（shift_jis、sjis）か "
       "utf-8（utf8）を指定してください"},
      // CLI11's own errors, in the same words.
      {"--order 1 --order 2", "--order: 一度だけ指定できます（2回指定されました）"},
      {"--count", "--count: 値がありません"},
      {"--out ''", "--out: 値が空です"},
      {"--colour red", "「--colour」というオプションはありません"},
      {"--count 5 6", "余分な引数「6」があります"},
  };
  for (const auto& c : cases) {
    CliRun run = Collect(c.options);
    EXPECT_EQ(run.exitCode, 2) << c.options;
    ASSERT_FALSE(run.lines.empty()) << c.options;
    EXPECT_EQ(run.lines.back(), "brisvane-cli collect: " + c.message) << c.options;
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv")) << "no run started";
}

// A header line names the columns, so a tree position is not taken for a code.
TEST_F(CollectCommand, CategoriesNameTheirColumns) {
  CliRun top = RunCli(BRISVANE_CLI, "categories --data-dir " + m_dir.Path().string());
  ASSERT_EQ(top.exitCode, 0);
  ASSERT_GE(top.lines.size(), 2u);
  EXPECT_EQ(top.lines[0], "位置(--top)\t大分類");
  EXPECT_EQ(top.lines[1].substr(0, 2), "0\t");
  CliRun tree = RunCli(BRISVANE_CLI, "categories --top 1 --data-dir " + m_dir.Path().string());
  ASSERT_EQ(tree.exitCode, 0);
  ASSERT_GE(tree.lines.size(), 2u);
  EXPECT_EQ(tree.lines[0], "位置(--node)\tカテゴリコード\tカテゴリ名");
}

TEST_F(CollectCommand, CategoriesRefusesATopBeyondTheList) {
  CliRun run =
      RunCli(BRISVANE_CLI, "categories --top 14 --data-dir " + m_dir.Path().string(), true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.lines,
            std::vector<std::string>{
                "brisvane-cli categories: --top: 14は大分類の一覧の位置ではありません（0〜13）"});
}

// --top and --node take the names `categories` prints: the same run as by
// positions; a name that fits several nodes or none is refused with the
// candidates.
TEST_F(CollectCommand, CategoriesByName) {
  const std::string dataDir = " --data-dir " + m_dir.Path().string();
  CliRun byName = RunCli(BRISVANE_CLI, "categories --top レディース" + dataDir);
  CliRun byPosition = RunCli(BRISVANE_CLI, "categories --top 1" + dataDir);
  EXPECT_EQ(byName.exitCode, 0);
  EXPECT_EQ(byName.lines, byPosition.lines);

  // 「靴 > スニーカー」 is tree position 69 of レディース, category code 179
  // (as `categories --top 1` prints them).
  struct Case {
    std::string options;
    std::string searched;  // the category code asked for, or the refusal
  } cases[] = {
      {"--top レディース --node '靴 > スニーカー'", "179"},
      {"--top 1 --node '靴>スニーカー'", "179"},
      {"--top レディース --node スニーカー", "179"},
      {"--top 1 --node 69", "179"},
      {"--top レディース --node その他",
       "brisvane-cli collect: --node: 「その他」は「レディース」に19件あります。「親 > "
       "子」の形で一つを指定してください: "
       "「トップス > その他」、「ジャケット/アウター > その他」、「パンツ > その他」、「スカート > "
       "その他」、"
       "「ワンピース > その他」、「靴 > その他」、「レッグウェア > その他」、「帽子 > その他」 "
       "ほか11件"},
      {"--top レディース --node '靴 > スニ'",
       "brisvane-cli collect: --node: 「靴 > "
       "スニ」というカテゴリは「レディース」にありません。候補: 「靴 > スニーカー」"},
      {"--top レディース --node ほげ",
       "brisvane-cli collect: --node: 「ほげ」というカテゴリは「レディース」にありません。"
       "brisvane-cli categories --top 1 で一覧を表示できます。"},
      {"--top ディース",
       "brisvane-cli collect: --top: "
       "「ディース」という大分類はありません。次のどれかを指定してください: 「（指定なし）」、"
       "「レディース」、「メンズ」、「ベビー・キッズ」、「インテリア・住まい・小物」、「本・音楽・"
       "ゲーム」、"
       "「おもちゃ・ホビー・グッズ」、「コスメ・香水・美容」、「家電・スマホ・カメラ」、「スポーツ"
       "・レジャー」、"
       "「ハンドメイド」、「チケット」、「自動車・オートバイ」、「その他」"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    m_server->ClearRequests();
    CliRun run = Collect("--count 1 " + c.options);
    const auto searches = m_server->RequestsTo("/v2/entities:search");
    if (c.searched.starts_with("brisvane-cli")) {
      EXPECT_EQ(run.exitCode, 2);
      ASSERT_FALSE(run.lines.empty());
      EXPECT_EQ(run.lines.back(), c.searched);
      EXPECT_TRUE(searches.empty());
    } else {
      ASSERT_EQ(searches.size(), 1u);
      EXPECT_NE(searches[0].body.find(R"("categoryId":[)" + c.searched + "]"), std::string::npos)
          << searches[0].body;
    }
  }
}

// The largest values the boxes hold run (and find nothing).
TEST_F(CollectCommand, AcceptsValuesAtTheWindowsLimits) {
  const std::string keyword =
      "存在しない商品ですあいうえおかきくけこさしすせそたちつてとな";  // 30 characters
  CliRun run =
      Collect("--keyword " + keyword +
              " --count 99999 --price-min 0000000 --price-max 9999999 --shipping 2 --status 2"
              " --order 4 --condition 1 --condition 6 --top 13 --node 0");
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "該当する商品情報は見つかりませんでした。");
}

TEST_F(CollectCommand, UnreachableSiteExitsWithThree) {
  sim::Fault down;
  down.closeWithoutAnswer = true;
  m_server->SetFault("/v2/entities:search", down);
  CliRun run = Collect("");
  EXPECT_EQ(run.exitCode, 3);
  // The message's two lines, then nothing else.
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines.back(), "しばらく時間を置いてから再度実行してください。");
  EXPECT_EQ(ReadBytes(m_dir / "out.csv").find("\r\n"), ReadBytes(m_dir / "out.csv").size() - 2)
      << "the header line only";
}

// Faults answered with "Retry-After: 0", so the back-off takes no real time.
TEST_F(CollectCommand, FaultsEndInTheirOwnExitCodes) {
  sim::Fault always500;
  always500.status = 500;
  always500.retryAfter = "0";
  sim::Fault forbidden;
  forbidden.status = 403;
  sim::Fault down;
  down.status = 503;
  down.retryAfter = "0";
  sim::Fault unauthorized;
  unauthorized.status = 401;
  sim::Fault badRequest;
  badRequest.status = 400;
  const std::string base = m_server.BaseUrl();
  const std::vector<std::string> refused = {"サイトからアクセスを拒否されました。",
                                            "取得処理を中止しました。"};
  const auto refusedAt = [&](const std::string& path) {
    std::vector<std::string> lines{"原因: " + base + path +
                                   " が要求に応じませんでした（HTTP 401）"};
    lines.insert(lines.end(), refused.begin(), refused.end());
    return lines;
  };
  struct Case {
    const char* label;
    std::function<void(sim::MarketSim&)> arrange;
    const char* options;
    int exitCode;
    int rows;
    std::vector<std::string> lastLines;
  } cases[] = {
      {"500 always on one item",
       [&](sim::MarketSim& s) { s.SetFault("/items/get?id=m15566778890", always500); },
       "--count 4",
       4,
       3,
       {(m_dir / "out.csv").string() +
            " に 3件 出力しました（リクエスト 5回、再試行 3回、取得できなかった商品 1件、"
            "削除済みの商品 0件、保存できなかった画像 0枚、応答なし 0回、HTTPエラー 1回）。",
        "取得・保存できなかったものの記録: " + (m_dir / "out.log").string(),
        "取得できなかった商品が1件あります。"}},
      {"403 on the search",
       [&](sim::MarketSim& s) { s.SetFault("/v2/entities:search", forbidden); },
       "--count 4",
       5,
       0,
       {"原因: " + base + "/v2/entities:search が要求に応じませんでした（HTTP 403）",
        "サイトからアクセスを拒否されました。", "取得処理を中止しました。"}},
      {"outage after two items",
       [&](sim::MarketSim& s) { s.SetOutage(3, down); },
       "",
       3,
       2,
       {"原因: " + base + "/items/get?id=m16677889901 が要求に応じませんでした（HTTP 503）",
        "サイトへのアクセスができませんでした。",
        "しばらく時間を置いてから再度実行してください。"}},
      // The site rejected the request's proof: refused like a 403, never "nothing found".
      {"401 on the search",
       [&](sim::MarketSim& s) { s.SetFault("/v2/entities:search", unauthorized); }, "--count 4", 5,
       0, refusedAt("/v2/entities:search")},
      {"401 on every item", [&](sim::MarketSim& s) { s.SetFault("/items/get", unauthorized); },
       "--count 4", 5, 0, refusedAt("/items/get?id=m15566778890")},
      {"400 on the search",
       [&](sim::MarketSim& s) { s.SetFault("/v2/entities:search", badRequest); },
       "--count 4",
       3,
       0,
       {"原因: " + base + "/v2/entities:search が要求に応じませんでした（HTTP 400）",
        "サイトが検索を受け付けませんでした。", "取得処理を中止しました。"}},
      // Last: the route stays. An answer past the 16 MB limit is a failed search.
      {"20 MB search answer",
       [&](sim::MarketSim& s) {
         s.AddRoute(
             "POST", "/v2/entities:search",
             [](const sim::SimRequest&) {
               sim::SimResponse r;
               r.body =
                   R"({"meta":{"numFound":"3"},"items":[)" + std::string(20 << 20, ' ') + "]}\n";
               return r;
             },
             sim::RouteKind::Api);
       },
       "--count 4",
       3,
       0,
       {"原因: " + base + "/v2/entities:search の答えが大きさの上限を超えました",
        "サイトが検索を受け付けませんでした。", "取得処理を中止しました。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_server->ClearFaults();
    c.arrange(m_server.Sim());
    CliRun run = Collect(c.options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_GE(run.lines.size(), c.lastLines.size());
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - static_cast<long>(c.lastLines.size()),
                                       run.lines.end()),
              c.lastLines);
    // Also after an outage or a refusal: the log tells what failed.
    EXPECT_NE(ReadBytes(m_dir / "out.log").find("\t再試行 "), std::string::npos);
    std::string csv = ReadBytes(m_dir / "out.csv");
    int lines = 0;
    for (auto at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
      ++lines;
    EXPECT_EQ(lines - 1, c.rows);
  }
}

// A configuration that would send the run elsewhere than meant is refused
// before any request, naming the file, the key and the value; a data folder
// given by name must be there with its db/ and is never made.
TEST_F(CollectCommand, ConfigurationErrorsAreRefusedBeforeAnyRequest) {
  const std::string base = m_server.BaseUrl();
  const std::string serviceFile = (m_dir / "db" / "service.ini").string();
  struct Case {
    const char* label;
    std::string service;
    std::vector<std::string> lastLines;
  } cases[] = {
      {"plain http without AllowPlainHttp",
       "[Service]\nApiBase=" + base + "\n",
       {serviceFile,
        "[Service] ApiBase=" + base + "（http:// は AllowPlainHttp=1 のときだけ使えます）"}},
      {"a file: base",
       "[Service]\nApiBase=file:///etc\nAllowPlainHttp=1\n",
       {serviceFile,
        "[Service] ApiBase=file:///etc（https:// で始まるアドレスを指定してください）"}},
      {"AllowPlainHttp=yes",
       "[Service]\nApiBase=" + base + "\nAllowPlainHttp=yes\n",
       {serviceFile, "[Service] AllowPlainHttp=yes（0 または 1 を指定してください）"}},
      {"no [Service] line",
       "ApiBase=" + base + "\nAllowPlainHttp=1\n",
       {serviceFile, "[Service] の行がありません"}},
      {"a CaFile that is not there",
       "[Service]\nApiBase=" + base + "\nAllowPlainHttp=1\nCaFile=/no/such/ca.pem\n",
       {serviceFile, "[Service] CaFile=/no/such/ca.pem（ファイルが見つかりません）"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::ofstream(m_dir / "db" / "service.ini") << c.service;
    CliRun run = Collect("--count 4");
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - 3, run.lines.end()),
              (std::vector<std::string>{"設定ファイルの内容が正しくありません。", c.lastLines[0],
                                        c.lastLines[1]}));
  }
  const std::string missing = (m_dir / "no-such-folder").string();
  std::filesystem::create_directories(m_dir / "no-db");
  const std::string noDb = (m_dir / "no-db").string();
  for (const auto& [dataDir, first] :
       {std::pair{missing, "指定されたデータフォルダが見つかりません。"},
        std::pair{noDb, "指定されたデータフォルダに db フォルダがありません。"}}) {
    for (const std::string& command :
         {"collect --out " + (m_dir / "x.csv").string(), std::string("rebuild-brands"),
          std::string("categories"), std::string("check-site")}) {
      SCOPED_TRACE(command + " " + dataDir);
      CliRun run = RunCli(BRISVANE_CLI, command + " --data-dir " + dataDir, true);
      EXPECT_EQ(run.exitCode, 2);
      ASSERT_GE(run.lines.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(run.lines.end() - 2, run.lines.end()),
                (std::vector<std::string>{first, dataDir}));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "no-db" / "db"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "x.csv"));
  EXPECT_TRUE(m_server->Requests().empty());
}

// The files a run writes besides its CSV file never land on the CSV file, on
// each other or on a file another program wrote: refused before any request,
// naming the files, and nothing touched.
TEST_F(CollectCommand, FilesItWouldWriteOverAreRefused) {
  const std::filesystem::path csv = m_dir / "out.csv";
  const std::string rows =
      ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  std::filesystem::create_directories(m_dir / "folder.html");
  std::ofstream(m_dir / "notes.html") << "<p>my own notes</p>\n";
  const std::string csvText = csv.string();
  const std::string logText = (m_dir / "out.log").string();
  struct Case {
    const char* label;
    std::string options;
    const char* plantedLog;          // out.log before the run, if any
    const char* plantedBook;         // out.xlsx before the run, if any
    std::vector<std::string> named;  // in the message's last line
  } cases[] = {
      {"the report onto the CSV file", "--resume --report " + csvText, nullptr, nullptr, {csvText}},
      {"the report onto the log", "--report " + logText, nullptr, nullptr, {logText}},
      {"the report onto the workbook",
       "--xlsx --report " + (m_dir / "out.xlsx").string(),
       nullptr,
       nullptr,
       {(m_dir / "out.xlsx").string()}},
      {"the report onto another program's file",
       "--report " + (m_dir / "notes.html").string(),
       nullptr,
       nullptr,
       {(m_dir / "notes.html").string()}},
      {"the report onto a folder",
       "--report " + (m_dir / "folder.html").string(),
       nullptr,
       nullptr,
       {(m_dir / "folder.html").string()}},
      {"the log over another program's file", "", "my own log\n", nullptr, {logText}},
      {"the workbook over a file that is no workbook",
       "--xlsx",
       nullptr,
       "a,b\r\n",
       {(m_dir / "out.xlsx").string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::ofstream(csv, std::ios::binary) << rows;
    std::filesystem::remove(m_dir / "out.log");
    std::filesystem::remove(m_dir / "out.xlsx");
    if (c.plantedLog) std::ofstream(m_dir / "out.log") << c.plantedLog;
    if (c.plantedBook) std::ofstream(m_dir / "out.xlsx") << c.plantedBook;
    CliRun run = Collect("--count 4 " + c.options);
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& name : c.named) {
      EXPECT_NE(run.lines.back().find(name), std::string::npos) << run.lines.back();
    }
    EXPECT_EQ(ReadBytes(csv), rows);
    EXPECT_EQ(ReadBytes(m_dir / "notes.html"), "<p>my own notes</p>\n");
    if (c.plantedLog) {
      EXPECT_EQ(ReadBytes(m_dir / "out.log"), c.plantedLog);
    }
    if (c.plantedBook) {
      EXPECT_EQ(ReadBytes(m_dir / "out.xlsx"), c.plantedBook);
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.html"));
  }
  EXPECT_TRUE(m_server->Requests().empty());

  // A report of an earlier run is replaced, whole, and nothing partial stays.
  std::filesystem::remove(csv);
  std::filesystem::remove(m_dir / "out.log");
  const std::string report = (m_dir / "report.html").string();
  ASSERT_EQ(Collect("--count 2 --report " + report).exitCode, 0);
  ASSERT_EQ(Collect("--count 4 --report " + report).exitCode, 0);
  const std::vector<std::string> ids = ItemIds(ReadBytes(csv));
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_NE(ReadBytes(report).find(ids.back()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(report + ".part"));
}

// A file read on the user's word is a regular file, read within a limit and
// refused by its first line: a folder, a FIFO, a device and a large file of
// another program end at once with exit 2, for every command that reads one.
TEST_F(CollectCommand, InputsThatCouldHangAreRefused) {
  const std::filesystem::path fifo = m_dir / "fifo.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", m_dir / "zero.csv");
  const std::filesystem::path large = m_dir / "large.csv";
  std::ofstream(large) << "not, a, file, of, ours\r\n";
  std::filesystem::resize_file(large, std::uint64_t{200} << 20);  // sparse: costs no disk
  for (const std::filesystem::path& input :
       {m_dir.Path(), std::filesystem::path("/"), fifo, m_dir / "zero.csv", large}) {
    SCOPED_TRACE(input.string());
    for (const std::string& command :
         {"collect --data-dir " + m_dir.Path().string() + " --out " + (m_dir / "out").string() +
              " --skip-known " + input.string(),
          "to-xlsx " + input.string() + " --out " + (m_dir / "book.xlsx").string()}) {
      CliRun run = RunCli(BRISVANE_CLI, command, true);
      EXPECT_EQ(run.exitCode, 2) << command;
      ASSERT_FALSE(run.lines.empty());
      EXPECT_NE(run.lines.back().find(input.string()), std::string::npos) << run.lines.back();
    }
  }
  // Continued or as settings: the same.
  CliRun resume = RunCli(
      BRISVANE_CLI,
      "collect --data-dir " + m_dir.Path().string() + " --out " + fifo.string() + " --resume",
      true);
  EXPECT_EQ(resume.exitCode, 2);
  std::filesystem::remove(m_dir / "db" / "service.ini");
  std::filesystem::create_directories(m_dir / "db" / "service.ini");
  CliRun settings = Collect("--count 4");
  EXPECT_EQ(settings.exitCode, 2);
  ASSERT_FALSE(settings.lines.empty());
  EXPECT_EQ(settings.lines.back(), "通常のファイルではありません（フォルダ、デバイスなど）");
  EXPECT_FALSE(std::filesystem::exists(m_dir / "book.xlsx"));
  EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(CollectCommand, RunsSideBySide) {
  const std::string expected = ExpectedFourItems();
  const auto collectInto = [this](const char* name, const char* options = "--count 4") {
    return RunCli(BRISVANE_CLI,
                  "collect --data-dir " + m_dir.Path().string() + " --out " +
                      (m_dir / name).string() + " " + options,
                  true);
  };
  // The first run's first item is answered only after the refused run: until
  // then the first run, its header written, surely holds its file.
  auto held = std::make_shared<ItemHold>("m15566778890");
  m_server->SetRequestCheck("/items/get",
                            [held](const sim::SimRequest& r) { return held->Check(r); });
  auto first = std::async(std::launch::async, collectInto, "a.csv");
  // Different listings at the same pace: a shared scratch file would mix them.
  auto second = std::async(std::launch::async, collectInto, "b.csv",
                           "--keyword ルイヴィトン --encoding utf-8");
  const bool firstHeld = held->WaitUntilHeldOrEnded(first);
  CliRun refused = firstHeld ? collectInto("a.csv") : CliRun{};
  held->Release();
  ASSERT_TRUE(firstHeld) << "the first run ended before its first item";
  EXPECT_EQ(refused.exitCode, 2);
  ASSERT_FALSE(refused.lines.empty());
  // The in-use message, the file, and what to do.
  ASSERT_GE(refused.lines.size(), 3u);
  EXPECT_EQ(refused.lines[refused.lines.size() - 3], "開くことができませんでした。");
  EXPECT_EQ(refused.lines.back(), messages::kCloseHoldingProgram);

  EXPECT_EQ(first.get().exitCode, 0);
  EXPECT_EQ(second.get().exitCode, 0);
  EXPECT_EQ(ReadBytes(m_dir / "a.csv"), expected);
  const std::string other = ReadBytes(m_dir / "b.csv");
  EXPECT_EQ(ItemIds(other), std::vector<std::string>{"m27103948571"});
  EXPECT_NE(other.find("ルイヴィトン"), std::string::npos);
  EXPECT_EQ(other.find("m15566778890"), std::string::npos);
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
}

// A file written in code page 932 is continued in it without --encoding; an
// encoding it is not in is refused, the file left as it was.
TEST_F(CollectCommand, Resume) {
  const std::string whole =
      ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  std::size_t twoRows = 0;
  for (int i = 0; i < 3; ++i) twoRows = whole.find("\r\n", twoRows) + 2;
  std::ofstream(m_dir / "out.csv", std::ios::binary)
      << whole.substr(0, twoRows + 100);  // and a cut row
  CliRun other = Collect("--count 2 --resume --encoding utf8");
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"), whole.substr(0, twoRows + 100));
  EXPECT_TRUE(m_server->Requests().empty());
  // The file's two items do not count: two more make the four.
  CliRun run = Collect("--count 2 --resume");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"), whole);
  EXPECT_EQ(SummaryOf(run),
            (m_dir / "out.csv").string() +
                " に 2件 出力しました（リクエスト 3回、再試行 0回、取得できなかった商品 0件、"
                "削除済みの商品 0件、保存できなかった画像 0枚、応答なし 0回、HTTPエラー 0回、"
                "続きから取得のため省いた商品 2件、「?」に置き換えた文字 1字）。");
}

// A continued file's log keeps the block of each run, each starting with its
// time and ending with its summary; a run that replaces the file starts the
// log anew.
TEST_F(CollectCommand, AContinuedFileKeepsTheLogOfEveryRun) {
  const CliRun first = Collect("--count 2");
  ASSERT_EQ(first.exitCode, 0);
  const CliRun second = Collect("--count 2 --resume");
  ASSERT_EQ(second.exitCode, 0);
  const auto starts = [](const std::vector<std::string>& lines) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("取得開始: ", 0) == 0) at.push_back(i);
    }
    return at;
  };
  const std::vector<std::string> log = Utf8Lines(ReadBytes(m_dir / "out.log"));
  const std::vector<std::size_t> blocks = starts(log);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], 0u);
  EXPECT_EQ(log[blocks[1] - 2], SummaryOf(first));
  EXPECT_EQ(log[blocks[1] - 1], "") << "a blank line between the blocks";
  EXPECT_EQ(log.back(), SummaryOf(second));

  const CliRun third = Collect("--count 1");
  ASSERT_EQ(third.exitCode, 0);
  const std::vector<std::string> replaced = Utf8Lines(ReadBytes(m_dir / "out.log"));
  EXPECT_EQ(starts(replaced), std::vector<std::size_t>{0});
  EXPECT_EQ(replaced.back(), SummaryOf(third));
}

// Files of known items, one in each encoding, are read but never asked for;
// a file that is not ours is refused before any request.
TEST_F(CollectCommand, SkipKnown) {
  const std::string whole =
      ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  std::size_t twoRows = 0;
  for (int i = 0; i < 3; ++i) twoRows = whole.find("\r\n", twoRows) + 2;
  std::ofstream(m_dir / "known-cp932.csv", std::ios::binary) << whole.substr(0, twoRows);
  {
    std::ofstream utf8(m_dir / "known-utf8.csv", std::ios::binary);
    CsvWriter(utf8, CsvFormat{CsvEncoding::Utf8Bom, false}).WriteHeader();
    utf8 << "\"m17263549081\",\"ルイヴィトン 長財布\"\r\n";
  }
  std::ofstream(m_dir / "notes.csv", std::ios::binary) << "ID,Name\r\nm38472910563,x\r\n";

  // The --out file itself would be replaced with its rows: refused without --resume.
  std::filesystem::copy_file(m_dir / "known-cp932.csv", m_dir / "out.csv");
  for (const char* bad : {"notes.csv", "missing.csv", "out.csv"}) {
    SCOPED_TRACE(bad);
    const std::string path = (m_dir / bad).string();
    CliRun refused =
        Collect("--skip-known " + (m_dir / "known-cp932.csv").string() + " --skip-known " + path);
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_FALSE(refused.lines.empty());
    EXPECT_EQ(refused.lines.back().rfind("brisvane-cli collect: --skip-known " + path + ": ", 0),
              0u)
        << refused.lines.back();
    EXPECT_TRUE(m_server->Requests().empty());
  }
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"), ReadBytes(m_dir / "known-cp932.csv"));

  CliRun run = Collect("--skip-known " + (m_dir / "known-cp932.csv").string() + " --skip-known " +
                       (m_dir / "known-utf8.csv").string());
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> requested;
  for (const auto& r : m_server->RequestsTo("/items/get"))
    requested.push_back(r.QueryParam("id").value_or(""));
  const std::vector<std::string> others = {"m38472910563", "m16677889901", "m27103948571"};
  std::vector<std::string> sortedRequested = requested;
  std::sort(sortedRequested.begin(), sortedRequested.end());
  std::vector<std::string> sortedOthers = others;
  std::sort(sortedOthers.begin(), sortedOthers.end());
  EXPECT_EQ(sortedRequested, sortedOthers);
  EXPECT_EQ(ItemIds(ReadBytes(m_dir / "out.csv")), requested);
  EXPECT_NE(SummaryOf(run).find("に 3件 出力しました（リクエスト 4回、"), std::string::npos)
      << SummaryOf(run);
  EXPECT_NE(SummaryOf(run).find("、取得済みのため省いた商品 3件）"), std::string::npos)
      << SummaryOf(run);
}

TEST_F(CollectCommand, FullDisk) {
  // A 4 kB disk holds the header and a row or two, not the file of four rows.
  SmallDisk disk(m_dir / "small", 4);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string out = (disk / "out.csv").string();
  CliRun run =
      RunCli(BRISVANE_CLI,
             "collect --data-dir " + m_dir.Path().string() + " --out " + out + " --count 4", true);
  EXPECT_EQ(run.exitCode, 2);
  const std::string bytes = ReadBytes(out);
  const std::string expected = ExpectedFourItems();
  EXPECT_GT(bytes.size(), expected.find("\r\n") + 2) << "the rows before the full disk are kept";
  EXPECT_LT(bytes.size(), expected.size());
  EXPECT_EQ(bytes, expected.substr(0, bytes.size()));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the file ends with a whole row";
  ASSERT_GE(run.lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(run.lines.end() - 4, run.lines.end()),
            (std::vector<std::string>{"ディスクの空き容量が不足している為",
                                      "ファイルに書き込めませんでした。", out,
                                      "collect: No space left on device"}));
}

// An answer the data folder cannot hold is our failure, not the site's: the
// message names the scratch file, never "site unreachable".
TEST_F(CollectCommand, FullScratchDisk) {
  // 4 kB hold the service file but not the search answer (7 kB).
  SmallDisk disk(m_dir / "small", 4);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  std::filesystem::create_directories(disk / "db");
  std::filesystem::copy_file(m_dir / "db" / "service.ini", disk / "db" / "service.ini");
  CliRun run = RunCli(BRISVANE_CLI,
                      "collect --data-dir " + (m_dir / "small").string() + " --out " +
                          (m_dir / "out.csv").string() + " --count 4",
                      true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(m_server->RequestsTo("/v2/entities:search").size(), 1u) << "not retried";
  ASSERT_GE(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[run.lines.size() - 4], "ディスクの空き容量が不足している為");
  EXPECT_EQ(run.lines[run.lines.size() - 3], "作業ファイルに書き込めませんでした。");
  EXPECT_EQ(run.lines[run.lines.size() - 2].rfind((disk / "db" / "tmp-").string(), 0), 0u);
  EXPECT_EQ(run.lines.back(), "collect: No space left on device");
}

// A newest-first catalog of 105 listings, 35 a page; the master file holds
// the 100 oldest, so the first page brings 5 new ones, then 30 known.
class CollectNewestFirst : public ::testing::Test {
 protected:
  static sim::MarketSimOptions Paged() {
    sim::MarketSimOptions options;
    options.generatedItems = 105;
    options.search.pageSize = 35;
    return options;
  }
  CollectNewestFirst() : m_server(Paged()) {
    std::filesystem::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << m_server.BaseUrl()
        << "\nCategoryPageBase=" << m_server.BaseUrl() << "\nAllowPlainHttp=1\n";
    std::ofstream master(m_dir / "master.csv", std::ios::binary);
    CsvWriter(master, CsvFormat{}).WriteHeader();
    for (int k = 1; k <= 100; ++k) master << "\"" << GeneratedId(k) << "\",\"x\"\r\n";
  }
  static std::string GeneratedId(int k) {
    char id[16];
    std::snprintf(id, sizeof id, "m8%010d", k);
    return id;
  }

  SimServer m_server;
  TempDir m_dir;
};

TEST_F(CollectNewestFirst, EndsWhereTheKnownListingsBegin) {
  const struct {
    const char* streak;
    std::size_t searches;
    int known;
  } cases[] = {
      {"", 1, 30},                   // the default streak: the first page's 30 known end it
      {"--known-streak 0", 3, 100},  // never early: every page, no known item asked for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.streak);
    m_server->ClearRequests();
    const auto master = m_dir / "master.csv";
    const std::string before = ReadBytes(master);
    CliRun run = RunCli(BRISVANE_CLI,
                        "collect --data-dir " + m_dir.Path().string() + " --out " +
                            master.string() + " --order 3 --resume " + c.streak,
                        true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(m_server->RequestsTo("/v2/entities:search").size(), c.searches);
    std::vector<std::string> requested;
    for (const auto& r : m_server->RequestsTo("/items/get"))
      requested.push_back(r.QueryParam("id").value_or(""));
    const std::vector<std::string> fresh = {GeneratedId(105), GeneratedId(104), GeneratedId(103),
                                            GeneratedId(102), GeneratedId(101)};
    EXPECT_EQ(requested, fresh);
    const std::string after = ReadBytes(master);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(ItemIds(after.substr(before.size())), fresh);
    const std::string requests = std::to_string(5 + c.searches);
    const std::string summary = SummaryOf(run);
    EXPECT_NE(summary.find("に 5件 出力しました（リクエスト " + requests + "回、"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("、続きから取得のため省いた商品 " + std::to_string(c.known) + "件、"),
              std::string::npos)
        << summary;
    // The next day starts from the file as this run left it.
    std::ofstream(master, std::ios::binary) << before;
  }
}

// Runs whose items each list three photos of `photoBytes` at the simulator.
class CollectPhotos : public ::testing::Test {
 protected:
  static sim::MarketSimOptions WithPhotos(std::size_t photoBytes) {
    sim::MarketSimOptions options = FrozenCatalog();
    options.photosPerItem = 3;
    options.photoBytes = photoBytes;
    return options;
  }
  // Over HTTPS: photo addresses are read as the site gives them, https.
  explicit CollectPhotos(std::size_t photoBytes = 0)
      : m_server(Transport::Https, WithPhotos(photoBytes)) {
    std::filesystem::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << m_server.BaseUrl() << "\nCaFile=" << m_server.CaFile().string()
        << "\n";
  }

  CliRun Collect(const std::string& out, const std::filesystem::path& photos,
                 const std::string& options) {
    return RunCli(BRISVANE_CLI,
                  "collect --data-dir " + m_dir.Path().string() + " --out " +
                      (m_dir / out).string() + " --photos " + photos.string() + " " + options,
                  true);
  }

  SimServer m_server;
  TempDir m_dir;
};

// A photo folder that takes no file ends the run like the CSV file does
// (exit 2, the file and the cause named): read-only at the start, full on
// the way (the rows before it stay).
TEST_F(CollectPhotos, AFolderThatTakesNoFiles) {
  {
    SmallDisk readOnly(m_dir / "readonly", 64);
    if (!readOnly.Mounted() || !readOnly.MakeReadOnly())
      GTEST_SKIP() << "mounting a small tmpfs needs root";
    CliRun run = Collect("out.csv", m_dir / "readonly", "--count 4");
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - 3, run.lines.end()),
              (std::vector<std::string>{"保存先への書き込みが許可されていない為",
                                        "商品画像保存フォルダにファイルを作成できませんでした。",
                                        (m_dir / "readonly").string()}));
    EXPECT_TRUE(m_server->Requests().empty()) << "refused before any request";
  }
  // 16 kB: the first item's three photos (a few kB each) fit, not the next items'.
  SmallDisk full(m_dir / "full", 16);
  ASSERT_TRUE(full.Mounted());
  CliRun run = Collect("out.csv", m_dir / "full", "--count 4");
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_GE(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[run.lines.size() - 4], "ディスクの空き容量が不足している為");
  EXPECT_EQ(run.lines[run.lines.size() - 3], "商品画像ファイルに書き込めませんでした。");
  EXPECT_EQ(run.lines[run.lines.size() - 2].rfind((m_dir / "full").string() + "/m", 0), 0u);
  EXPECT_EQ(run.lines.back(), "collect: No space left on device");
  const std::string csv = ReadBytes(m_dir / "out.csv");
  EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n") << "the file ends with a whole row";
  EXPECT_EQ(ItemIds(csv), std::vector<std::string>{"m15566778890"})
      << "the row before the full disk stays";
  EXPECT_EQ(m_server->RequestsTo("/items/get").size(), 2u) << "no item after the full disk";
  for (const auto& entry : std::filesystem::directory_iterator(m_dir / "full")) {
    EXPECT_EQ(entry.path().extension(), ".jpg") << "no partial file is left: " << entry.path();
  }
}

// A gone item, a skipped item and a photo that never came: one line each in
// the log, between the conditions and the summary, and the end names the log.
TEST_F(CollectPhotos, TheLogHoldsWhatFailed) {
  sim::Fault gone;
  gone.status = 404;
  sim::Fault badRequest;
  badRequest.status = 400;
  m_server->SetFault("/items/get?id=m15566778890", gone);
  m_server->SetFault("/items/get?id=m17788990012", badRequest);
  m_server->SetFault("/item/detail/orig/photos/m17263549081_2.jpg", gone);
  std::filesystem::create_directories(m_dir / "photos");
  CliRun run = Collect("out.csv", m_dir / "photos", "--count 4");
  EXPECT_EQ(run.exitCode, 4);
  const std::string log = (m_dir / "out.log").string();
  ASSERT_GE(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[run.lines.size() - 2], "取得・保存できなかったものの記録: " + log);
  const std::string summary = run.lines[run.lines.size() - 3];
  EXPECT_EQ(summary.rfind((m_dir / "out.csv").string() + " に 3件 出力しました", 0), 0u) << summary;

  const std::vector<std::string> lines = Utf8Lines(ReadBytes(log));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.back(), summary);
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines[lines.size() - 6], "");
  // Time, what, ID or address, outcome, cause, retries.
  std::vector<std::string> events;
  for (std::size_t i = lines.size() - 5; i < lines.size() - 2; ++i) {
    const std::string& line = lines[i];
    const std::size_t tab = line.find('\t');
    ASSERT_EQ(tab, 19u) << line;
    EXPECT_EQ(line[4], '-') << line;
    EXPECT_EQ(line[13], ':') << line;
    events.push_back(line.substr(tab + 1));
  }
  const std::string photo = m_server.BaseUrl() + "/item/detail/orig/photos/m17263549081_2.jpg";
  EXPECT_EQ(events, (std::vector<std::string>{
                        "削除済みの商品\tm15566778890\t削除済み\tHTTP 404\t再試行 0回",
                        "取得できなかった商品\tm17788990012\t要求の誤り\tHTTP 400\t再試行 0回",
                        "保存できなかった画像\t" + photo + "\t削除済み\tHTTP 404\t再試行 0回",
                    }));
}

// A run that saved photos shows them in its report from the saved files, by
// addresses relative to the page, so the page and the folders move together.
TEST_F(CollectPhotos, TheReportShowsTheSavedPhotos) {
  const std::filesystem::path pages = m_dir / "pages";
  std::filesystem::create_directories(pages);
  std::filesystem::create_directories(m_dir / "photos");
  CliRun run = Collect("out.csv", m_dir / "photos",
                       "--count 2 --report " + (pages / "report.html").string());
  ASSERT_EQ(run.exitCode, 0);
  const std::string page = ReadBytes(pages / "report.html");
  std::vector<std::string> sources;
  for (std::size_t at = page.find("<img src=\""); at != std::string::npos;
       at = page.find("<img src=\"", at + 1)) {
    const std::size_t start = at + 10;
    sources.push_back(page.substr(start, page.find('"', start) - start));
  }
  ASSERT_EQ(sources.size(), 2u);
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    EXPECT_EQ(source.rfind("../photos/m", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(pages / source));
  }
}

// Runs of different data folders saving into one photo folder: a partial
// photo of a living run (its last byte written, not yet renamed) is never
// taken for a killed run's, so neither run loses a photo.
TEST_F(CollectPhotos, RunsOfOtherDataFoldersKeepEachOthersPhotos) {
  const std::filesystem::path photos = m_dir / "photos";
  std::filesystem::create_directories(photos);
  TempDir otherData;
  std::filesystem::create_directories(otherData / "db");
  std::filesystem::copy_file(m_dir / "db" / "service.ini", otherData / "db" / "service.ini");
  auto held = std::make_shared<ItemHold>([](const sim::SimRequest&) { return true; });
  m_server->SetRequestCheck("/item/detail/orig/photos/m15566778890_1.jpg",
                            [held](const sim::SimRequest& r) { return held->Check(r); });
  auto first =
      std::async(std::launch::async, [&] { return Collect("a.csv", photos, "--count 2"); });
  const bool firstHeld = held->WaitUntilHeldOrEnded(first);
  // The first run's token, from the lock it holds in the photo folder.
  std::filesystem::path inFlight;
  for (const auto& entry : std::filesystem::directory_iterator(photos)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".brisvane-", 0) == 0 && name.ends_with(".lock")) {
      inFlight = photos / ("m15566778890_01." + name.substr(10, name.size() - 15) + ".part");
    }
  }
  if (!inFlight.empty()) std::ofstream(inFlight) << "whole, about to be renamed";
  CliRun second = firstHeld ? RunCli(BRISVANE_CLI,
                                     "collect --data-dir " + otherData.Path().string() + " --out " +
                                         (m_dir / "b.csv").string() + " --photos " +
                                         photos.string() + " --count 1",
                                     true)
                            : CliRun{};
  const bool keptMeanwhile = !inFlight.empty() && std::filesystem::exists(inFlight);
  std::filesystem::remove(inFlight);
  held->Release();
  ASSERT_TRUE(firstHeld) << "the first run ended before its first photo";
  ASSERT_FALSE(inFlight.empty()) << "the first run holds no lock in the photo folder";
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(keptMeanwhile) << "the second run removed the first run's partial photo";
  const CliRun firstRun = first.get();
  EXPECT_EQ(firstRun.exitCode, 0);
  for (const std::string& line : firstRun.lines) {
    EXPECT_EQ(line.find("photo not saved"), std::string::npos) << line;
  }
  for (const auto& entry : std::filesystem::directory_iterator(photos)) {
    EXPECT_EQ(entry.path().extension(), ".jpg") << "nothing but photos stays: " << entry.path();
  }
}

class CollectLargePhotos : public CollectPhotos {
 protected:
  static constexpr std::size_t kPhotoBytes = 8 << 20;
  CollectLargePhotos() : CollectPhotos(kPhotoBytes) {}
};

// Two runs saving the same large photos into one folder both end with every
// photo whole; partial files of runs that no longer live go at the start.
TEST_F(CollectLargePhotos, TwoRunsIntoOneFolderKeepEveryPhotoWhole) {
  const std::filesystem::path photos = m_dir / "photos";
  std::filesystem::create_directories(photos);
  std::ofstream(photos / "m15566778890_01.0123456789abcdef.part") << "left by a killed run";
  std::ofstream(photos / "m15566778890_02.jpg.part") << "left by an older version";
  std::ofstream(photos / "notes.part") << "not ours";

  auto first =
      std::async(std::launch::async, [&] { return Collect("a.csv", photos, "--count 2"); });
  auto second =
      std::async(std::launch::async, [&] { return Collect("b.csv", photos, "--count 2"); });
  EXPECT_EQ(first.get().exitCode, 0);
  EXPECT_EQ(second.get().exitCode, 0);

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(photos)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"m15566778890_01.jpg", "m15566778890_02.jpg",
                                      "m15566778890_03.jpg", "m17788990012_01.jpg",
                                      "m17788990012_02.jpg", "m17788990012_03.jpg", "notes.part"}));
  for (const std::string& id : {std::string("m15566778890"), std::string("m17788990012")}) {
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(id + "_" + std::to_string(n));
      const std::string bytes = ReadBytes(photos / (id + "_0" + std::to_string(n) + ".jpg"));
      EXPECT_EQ(bytes.size(), kPhotoBytes);
      EXPECT_TRUE(bytes == sim::GeneratedPhoto(id + "_" + std::to_string(n) + ".jpg", kPhotoBytes));
    }
  }
  // Each run asked for every photo itself.
  EXPECT_EQ(m_server->RequestsTo("/item/detail/orig/photos/m15566778890_1.jpg").size(), 2u);
}

// One Ctrl-C lets the run end itself; a second ends the program at once. Either
// way the file ends with a whole row.
TEST_F(CollectCommand, InterruptCancelsAndKeepsTheRows) {
  for (int interrupts : {1, 2}) {
    SCOPED_TRACE(interrupts);
    const std::string cli = BRISVANE_CLI;
    const std::string dataDir = m_dir.Path().string();
    const std::string out = (m_dir / "out.csv").string();
    const std::string errors = (m_dir / "errors.txt").string();
    std::filesystem::remove(out);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, STDERR_FILENO);
      execl(cli.c_str(), cli.c_str(), "collect", "--data-dir", dataDir.c_str(), "--out",
            out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The real pauses make a run of six items last about six seconds: wait for
    // the first row, then interrupt.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto rows = [&] {
      std::string bytes = ReadBytes(out);
      int n = 0;
      for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++n;
      return n - 1;
    };
    while (rows() < 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(rows(), 1);
    for (int i = 0; i < interrupts; ++i) {
      if (i > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // two signals, not one
      kill(child, SIGINT);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    int kept = rows();
    EXPECT_GE(kept, 1);
    EXPECT_LT(kept, 6) << "the run stopped early";
    const std::string bytes = ReadBytes(out);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    if (interrupts == 1) {
      EXPECT_FALSE(std::filesystem::exists(m_dir / "db" / "tmp.dat"));
      // The summary says the run was cancelled, and so does the log's last line.
      const std::vector<std::string> lines = SplitLines(ReadBytes(errors));
      const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(" 出力しました（") != std::string::npos;
      });
      ASSERT_NE(summary, lines.end());
      EXPECT_TRUE(summary->ends_with("）。中断しました。")) << *summary;
      const std::vector<std::string> log = Utf8Lines(ReadBytes(m_dir / "out.log"));
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), *summary);
      EXPECT_TRUE(log.back().ends_with("中断しました。"));
    }
  }
}

}  // namespace
}  // namespace brisvane::test
