// brisvane-cli's conventions: usage, help, version, commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/CliRunner.h"
#include "text/DisplayWidth.h"

namespace brisvane::test {
namespace {

// Reports whether any line holds the text anywhere in it, not only at its start.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(CommandLine, WithoutArgumentsTheUsageGoesToStandardError) {
  CliRun out = RunCli(BRISVANE_CLI, "");
  EXPECT_EQ(out.exitCode, 2);
  EXPECT_TRUE(out.lines.empty()) << "nothing on standard output";
  // The third argument also collects standard error, where the usage is expected when no command
  // is given.
  CliRun both = RunCli(BRISVANE_CLI, "", true);
  EXPECT_TRUE(Contains(both.lines, "使い方: brisvane-cli")) << "the usage on standard error";
  EXPECT_TRUE(Contains(both.lines, "collect"));
}

TEST(CommandLine, Version) {
  CliRun run = RunCli(BRISVANE_CLI, "--version");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{"brisvane-cli " BRISVANE_VERSION});
}

// An option's entry in a help text: its first line ("  --name ...") and the
// lines of its description below it.
std::vector<std::string> OptionEntries(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    // rfind from position 0 is a starts-with test: an option line begins with two spaces and a
    // dash.
    if (line.rfind("  -", 0) == 0) {
      entries.push_back(line);
    } else if (!entries.empty() && line.rfind("      ", 0) == 0) {
      // A break inside Japanese text stands for no space.
      const std::string rest(Trim(line));
      // A wrapped line is joined with no space only when the entry so far ends in a non-ASCII byte
      // and the continuation starts with one. For example, "…出力" followed by "ファイル" becomes
      // "…出力ファイル", while ASCII on either side gets one space.
      const bool wide = !entries.back().empty() && !rest.empty() &&
                        static_cast<unsigned char>(entries.back().back()) >= 0x80 &&
                        static_cast<unsigned char>(rest.front()) >= 0x80;
      // Appending to the last entry relies on the entry having been started by an option line or a
      // heading marker.
      entries.back() += (wide ? "" : " ") + rest;
    } else if (!entries.empty() && !line.empty() && line[0] != ' ') {
      // The empty entry marks the end of the option, so later indented lines stop extending it.
      // Markers still empty are removed below.
      entries.push_back({});  // a heading ends the entry
    }
  }
  // Removes the heading markers that stayed empty, so only option entries are returned.
  std::erase(entries, std::string());
  return entries;
}

// Kana and kanji: the three-byte UTF-8 sequences from U+3000 on.
bool HasJapanese(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Only the lead byte of each sequence is tested. Continuation bytes (0x80–0xBF) fall outside
    // this range.
    return b >= 0xE3 && b <= 0xE9;
  });
}

// Every command's help fits 80 columns, reads in Japanese, and names each
// default once, only where there is one.
TEST(CommandLine, EveryHelpIsJapaneseWithinEightyColumns) {
  // The empty command gives plain "--help", the top-level help.
  for (const char* command : {"", "collect", "categories", "rebuild-categories", "rebuild-brands",
                              "to-xlsx", "check-site"}) {
    SCOPED_TRACE(command);
    CliRun run = RunCli(BRISVANE_CLI, std::string(command) + " --help");
    ASSERT_EQ(run.exitCode, 0);
    // More than three lines rules out a bare usage line passing as help.
    ASSERT_GT(run.lines.size(), 3u);
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [](const std::string& line) {
      return line.rfind("使い方: brisvane-cli", 0) == 0;
    }));
    for (const std::string& line : run.lines) {
      EXPECT_LE(DisplayWidth(line), 80) << line;
      // Every line is checked, so the English word may not appear even outside option entries.
      EXPECT_EQ(line.find("default"), std::string::npos) << line;
    }
    for (const std::string& entry : OptionEntries(run.lines)) {
      EXPECT_TRUE(HasJapanese(entry)) << entry;
      const std::size_t first = entry.find("（既定: ");
      if (first != std::string::npos) {
        // Searching again from one past the first match fails the test if the default is named
        // twice.
        EXPECT_EQ(entry.find("（既定: ", first + 1), std::string::npos) << entry;
      }
    }
  }
}

TEST(CommandLine, CollectHelpShowsTheDefaultsThereAre) {
  CliRun run = RunCli(BRISVANE_CLI, "collect --help");
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> entries = OptionEntries(run.lines);
  struct Case {
    const char* option;
    const char* shown;  // empty: no default named
  } cases[] = {
      {"--out FILE", "（必須）"},
      {"--data-dir DIR", "（既定: プログラムのフォルダー"},
      {"--keyword TEXT", ""},
      {"--shipping 0..2", "（既定: 0）"},
      {"--count N", "（既定: 99999）"},
      {"--encoding cp932|utf-8", "（既定: utf-8、--resume ではファイルの文字コード）"},
      {"--known-streak N", "（既定: 30）"},
      {"--condition 1..6", ""},
      {"--resume", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
      // The prefix includes the two-space indent and the option's argument, so "--count N" cannot
      // match another option that only shares a prefix.
      return e.rfind(std::string("  ") + c.option, 0) == 0;
    });
    ASSERT_NE(entry, entries.end());
    // The test for a non-empty string: an empty shown value means the entry must name no default
    // at all.
    if (*c.shown) {
      EXPECT_NE(entry->find(c.shown), std::string::npos) << *entry;
    } else {
      // Searches for the shorter prefix, so neither the default nor any other default wording may
      // appear.
      EXPECT_EQ(entry->find("（既定"), std::string::npos) << *entry;
    }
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
      {"collect",
       "brisvane-cli collect: --out を指定してください（例: --out メルカリ商品一覧.csv）"},
      {"collect --top レディース",
       "brisvane-cli collect: --out を指定してください（例: --out "
       "メルカリ商品一覧_レディース.csv）"},
      // A slip of a key is answered with the option meant; another word is not.
      {"collect --out a --cuont 5",
       "brisvane-cli collect: 「--cuont」というオプションはありません。--count のことですか？"},
      {"collect --out a --keywrod=x",
       "brisvane-cli collect: 「--keywrod=x」というオプションはありません。--keyword "
       "のことですか？"},
      {"collect --out a --colour 5",
       "brisvane-cli collect: 「--colour」というオプションはありません"},
      {"to-xlsx", "brisvane-cli to-xlsx: FILE を指定してください"},
      {"collect --out a categories", "brisvane-cli collect: 余分な引数「categories」があります"},
  };
  for (const auto& c : cases) {
    // Error messages go to standard error, so it is collected too and its first line compared.
    CliRun run = RunCli(BRISVANE_CLI, c.arguments, true);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    ASSERT_FALSE(run.lines.empty()) << c.arguments;
    EXPECT_EQ(run.lines.front(), c.firstLine) << c.arguments;
  }
}

}  // namespace
}  // namespace brisvane::test
