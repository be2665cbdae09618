// brisvane-cli's conventions: usage, help, version, commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/CliRunner.h"

namespace brisvane::test {
namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(CommandLine, WithoutArgumentsTheUsageGoesToStandardError) {
  CliRun out = RunCli(BRISVANE_CLI, "");
  EXPECT_EQ(out.exitCode, 2);
  EXPECT_TRUE(out.lines.empty()) << "nothing on standard output";
  CliRun both = RunCli(BRISVANE_CLI, "", true);
  EXPECT_TRUE(Contains(both.lines, "Usage: brisvane-cli")) << "the usage on standard error";
  EXPECT_TRUE(Contains(both.lines, "collect"));
}

TEST(CommandLine, Version) {
  CliRun run = RunCli(BRISVANE_CLI, "--version");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{"brisvane-cli " BRISVANE_VERSION});
}

TEST(CommandLine, CollectHelpListsEveryOptionWithItsDefault) {
  CliRun run = RunCli(BRISVANE_CLI, "collect --help");
  ASSERT_EQ(run.exitCode, 0);
  struct Case {
    const char* option;
    const char* shown;
  } cases[] = {
      {"--out FILE", "(required)"},          {"--data-dir DIR", "[default: the program's folder]"},
      {"--keyword TEXT", "[default: none]"}, {"--brand NAME", "[default: none]"},
      {"--price-min N", "[default: none]"},  {"--price-max N", "[default: none]"},
      {"--shipping 0..2", "[default: 0]"},   {"--status 0..2", "[default: 0]"},
      {"--order 0..4", "[default: 0]"},      {"--condition 1..6", "[default: none]"},
      {"--top N", "[default: 0]"},           {"--node N", "[default: none]"},
      {"--count N", "[default: 99999]"},     {"--seller ID_OR_URL", "[default: none]"},
      {"--photos DIR", "[default: none]"},
  };
  for (const auto& c : cases) {
    auto line = std::find_if(run.lines.begin(), run.lines.end(), [&](const std::string& l) {
      return l.rfind(std::string("  ") + c.option, 0) == 0;
    });
    ASSERT_NE(line, run.lines.end()) << c.option;
    EXPECT_NE(line->find(c.shown), std::string::npos) << *line;
  }
  // Whatever option is added later shows its default too.
  for (const auto& line : run.lines) {
    if (line.rfind("  --", 0) != 0) continue;
    EXPECT_TRUE(line.find("[default: ") != std::string::npos ||
                line.find("(required)") != std::string::npos)
        << line;
  }
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  struct Case {
    const char* arguments;
    const char* firstLine;
  } cases[] = {
      {"bogus", "brisvane-cli: 「bogus」というコマンドはありません"},
      {"--bogus", "brisvane-cli: 「--bogus」というオプションはありません"},
      {"categories --top ''", "brisvane-cli categories: --top: 値が空です"},
      {"rebuild-brands --force-it",
       "brisvane-cli rebuild-brands: 「--force-it」というオプションはありません"},
      {"collect", "brisvane-cli collect: --out を指定してください"},
      {"to-xlsx", "brisvane-cli to-xlsx: FILE を指定してください"},
      {"collect --out a categories", "brisvane-cli collect: 余分な引数「categories」があります"},
  };
  for (const auto& c : cases) {
    CliRun run = RunCli(BRISVANE_CLI, c.arguments, true);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    ASSERT_FALSE(run.lines.empty()) << c.arguments;
    EXPECT_EQ(run.lines.front(), c.firstLine) << c.arguments;
  }
}

}  // namespace
}  // namespace brisvane::test
