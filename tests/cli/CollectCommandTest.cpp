// brisvane-cli collect as its own process against the simulator.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "support/FileBytes.h"
#include "support/CliRunner.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"

namespace brisvane::test {
namespace {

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

class CollectCommand : public ::testing::Test {
 protected:
  CollectCommand() : m_server(FrozenCatalog()) { WriteService(m_server.BaseUrl()); }

  void WriteService(const std::string& base) {
    std::filesystem::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << base << "\nCategoryPageBase=" << base << "\nAllowPlainHttp=1\n";
  }

  CliRun Collect(const std::string& options) {
    return RunCli(BRISVANE_CLI, "collect --data-dir " + m_dir.Path().string() + " --out " +
                                    (m_dir / "out").string() + " " + options,
                  true);
  }

  SimServer m_server;
  TempDir m_dir;
};

TEST_F(CollectCommand, WritesTheFileAndSumsUp) {
  CliRun run = Collect("--count 4");
  ASSERT_EQ(run.exitCode, 0);
  // ".csv" is added to a name without it.
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"),
            ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv"));
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "rows 4, requests 5, failed: 0 without answer, 0 with an HTTP error, "
                              "2 characters replaced by \"?\" (--encoding utf-8 keeps them)");
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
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
      {"bad list position", "--order 7", 2, "collect: option --order takes a whole number from 0 to 4"},
      {"unknown option", "--colour red", 2, "collect: unknown option '--colour'"},
      {"unknown encoding", "--encoding latin1", 2, "collect: --encoding takes cp932 or utf-8"},
      {"missing output folder", "--out /nonexistent-folder/x.csv", 2, "collect: No such file or directory"},
  };
  for (const auto& c : cases) {
    CliRun run = Collect(c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
    ASSERT_FALSE(run.lines.empty()) << c.label;
    EXPECT_EQ(run.lines.back(), c.lastLine) << c.label;
  }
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

TEST_F(CollectCommand, RunsSideBySide) {
  const std::string expected = ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  const auto collectInto = [this](const char* name, const char* options = "--count 4") {
    return RunCli(BRISVANE_CLI,
                  "collect --data-dir " + m_dir.Path().string() + " --out " + (m_dir / name).string() + " " + options,
                  true);
  };
  auto first = std::async(std::launch::async, collectInto, "a.csv");
  // Different listings at the same pace: a shared scratch file would mix them.
  auto second = std::async(std::launch::async, collectInto, "b.csv", "--keyword ルイヴィトン --encoding utf-8");
  // Once the first run has written its header, it holds its file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadBytes(m_dir / "a.csv").find("\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  CliRun refused = collectInto("a.csv");
  EXPECT_EQ(refused.exitCode, 2);
  ASSERT_FALSE(refused.lines.empty());
  EXPECT_EQ(refused.lines.back(), "開くことができませんでした。");

  EXPECT_EQ(first.get().exitCode, 0);
  EXPECT_EQ(second.get().exitCode, 0);
  EXPECT_EQ(ReadBytes(m_dir / "a.csv"), expected);
  const std::string other = ReadBytes(m_dir / "b.csv");
  EXPECT_EQ(ItemIds(other), std::vector<std::string>{"m27103948571"});
  EXPECT_NE(other.find("ルイヴィトン"), std::string::npos);
  EXPECT_EQ(other.find("m15566778890"), std::string::npos);
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
}

TEST_F(CollectCommand, Resume) {
  const std::string whole = ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  std::size_t twoRows = 0;
  for (int i = 0; i < 3; ++i) twoRows = whole.find("\r\n", twoRows) + 2;
  std::ofstream(m_dir / "out.csv", std::ios::binary) << whole.substr(0, twoRows + 100);  // and a cut row
  CliRun run = Collect("--count 4 --resume");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadBytes(m_dir / "out.csv"), whole);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "rows 2, requests 3, failed: 0 without answer, 0 with an HTTP error, "
                              "2 skipped (already in the file), 1 character replaced by \"?\" "
                              "(--encoding utf-8 keeps them)");
}

TEST_F(CollectCommand, FullDisk) {
  // A file size limit stands for the full disk: it holds every answer the run
  // downloads (under 4 kB each) but not the file of four rows.
  const std::string cli = BRISVANE_CLI;
  const std::string dataDir = m_dir.Path().string();
  const std::string out = (m_dir / "out.csv").string();
  const std::string err = (m_dir / "err.txt").string();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFile, STDERR_FILENO);
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    struct rlimit limit {4000, 4000};
    setrlimit(RLIMIT_FSIZE, &limit);
    execl(cli.c_str(), cli.c_str(), "collect", "--data-dir", dataDir.c_str(), "--out", out.c_str(),
          "--count", "4", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string bytes = ReadBytes(out);
  const std::string expected = ReadBytes(std::filesystem::path(BRISVANE_E2E_DIR) / "expected" / "all-categories-4.csv");
  EXPECT_GT(bytes.size(), expected.find("\r\n") + 2) << "the rows before the full disk are kept";
  EXPECT_LT(bytes.size(), expected.size());
  EXPECT_EQ(bytes, expected.substr(0, bytes.size()));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the file ends with a whole row";
  const auto lines = SplitLines(ReadBytes(err));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"ディスクの空き容量が不足している為", "ファイルに書き込めませんでした。", out,
                                      "collect: No space left on device"}));
}

TEST_F(CollectCommand, InterruptCancelsAndKeepsTheRows) {
  const std::string cli = BRISVANE_CLI;
  const std::string dataDir = m_dir.Path().string();
  const std::string out = (m_dir / "out.csv").string();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    execl(cli.c_str(), cli.c_str(), "collect", "--data-dir", dataDir.c_str(), "--out", out.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The real pauses make a run of six items last about six seconds: wait for
  // the first row, then interrupt.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto rows = [&] {
    std::string bytes = ReadBytes(out);
    int n = 0;
    for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++n;
    return n - 1;
  };
  while (rows() < 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(rows(), 1);
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  int kept = rows();
  EXPECT_GE(kept, 1);
  EXPECT_LT(kept, 6) << "the run stopped early";
  EXPECT_EQ(ScratchFilesIn(m_dir / "db"), 0);
}

}  // namespace
}  // namespace brisvane::test
