/*
 * Gives every brisvane-cli command the same command-line behaviour on top of CLI11. The help is
 * laid out in two columns measured in display width, so wide Japanese characters line up, and it
 * uses Japanese labels with each default after its description. Subcommands accept unknown words
 * instead of failing. UnexpectedWordsMessage then names the first one, and NearestOption proposes
 * the closest long option by edit distance. SetUpCommandLine runs on the main command before
 * AddCommand adds subcommands.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/UsageErrors.h"
#include "cli/ValueChecks.h"
#include "run/StartChecks.h"
#include "platform/PathText.h"
#include "text/DisplayWidth.h"

namespace brisvane::cli {
namespace {

constexpr int kHelpWidth = 80;   // a terminal's columns
constexpr int kNameColumn = 28;  // where descriptions start

// text wrapped to the help's width, each line after indent.
std::string Wrapped(const std::string& text, int indent = 0) {
  std::string out;
  for (const std::string& line : WrapToWidth(text, kHelpWidth - indent)) {
    out += std::string(static_cast<std::size_t>(indent), ' ') + line + "\n";
  }
  return out;
}

// "  name   description" with the description wrapped in its column (below
// the name when the name fills the column).
std::string TwoColumns(const std::string& name, const std::string& description) {
  // Widths come from DisplayWidth, not bytes. For example, "  --known-streak N" is 18 columns
  // wide, so 10 spaces bring the description to column 28, wrapped to the 52 columns left of 80. A
  // name of 27 columns or more would leave no gap, so its description starts on the next line.
  std::string left = "  " + name;
  const int used = DisplayWidth(left);
  std::string out = left;
  if (description.empty()) return out + "\n";
  const std::vector<std::string> lines = WrapToWidth(description, kHelpWidth - kNameColumn);
  const std::string column(static_cast<std::size_t>(kNameColumn), ' ');
  if (used >= kNameColumn - 1) {
    out += "\n" + column;
  } else {
    out += std::string(static_cast<std::size_t>(kNameColumn - used), ' ');
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += column;
    out += lines[i] + "\n";
  }
  return out;
}

// Japanese labels, descriptions wrapped at 80 columns, and each option's
// default after its description, only where the option has one.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    // An argument is named by its name alone ("FILE").
    return TwoColumns(
        make_option_name(opt, is_positional) + (is_positional ? "" : make_option_opts(opt)),
        make_option_desc(opt));
  }

  std::string make_option_opts(const CLI::Option* opt) const override {
    // A flag takes no value, so it shows no type name; an option that takes all its repeats is
    // marked with an ellipsis.
    if (opt->get_type_size() == 0) return {};
    std::string text = " " + opt->get_type_name();
    if (opt->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll) text += " ...";
    return text;
  }

  std::string make_option_desc(const CLI::Option* opt) const override {
    const std::string& text = opt->get_description();
    if (opt->get_required()) return text + "（必須）";
    // A required option is marked instead of showing a default. A flag never shows one, and an
    // option with empty default text shows just its description.
    const std::string shown = opt->get_type_size() == 0 ? std::string() : opt->get_default_str();
    return shown.empty() ? text : text + "（既定: " + shown + "）";
  }

  std::string make_subcommand(const CLI::App* sub) const override {
    return TwoColumns(sub->get_display_name(true), sub->get_description());
  }

  std::string make_description(const CLI::App* app) const override {
    const std::string text = app->get_description();
    return text.empty() ? std::string() : Wrapped(text) + "\n";
  }

  std::string make_footer(const CLI::App* app) const override {
    const std::string text = app->get_footer();
    return text.empty() ? std::string() : Wrapped(text);
  }
};

// The edits (a letter added, left out, changed, or two letters swapped) that
// turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Computes the optimal string alignment distance: d[i][j] holds the edits between the first i
  // letters of a and the first j letters of b. The extra test counts a swap of two neighbouring
  // letters as one edit. For example, --cuont and --count differ only by the swapped "uo", so
  // their distance is 1 rather than 2.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

void SetUpCommandLine(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->column_width(kNameColumn);
  formatter->label("Usage", "使い方");
  formatter->label("OPTIONS", "オプション");
  formatter->label("SUBCOMMAND", "コマンド");
  formatter->label("Positionals", "引数");
  formatter->label("REQUIRED", "必須");
  app.formatter(formatter);
  // Commands made later take the group's name from here.
  app.option_defaults()->group("オプション");
  app.set_help_flag("-h,--help", "この説明を表示して終わります");
  app.set_version_flag("--version", "brisvane-cli " BRISVANE_VERSION, "版を表示して終わります");
  // One command per call; a second command name is an unexpected word.
  app.require_subcommand(0, 1);
  // Unknown words are kept in remaining() rather than failing the parse, so they can be reported
  // in the program's own words.
  app.allow_extras(true);
}

CLI::App* AddCommand(CLI::App& main, std::string_view name, std::string_view summary) {
  CLI::App* command = main.add_subcommand(std::string(name), std::string(summary));
  command->set_help_flag("-h,--help", "この説明を表示して終わります");
  command->allow_extras(true);
  command->group("コマンド");
  return command;
}

std::string NearestOption(const CLI::App& command, std::string_view word) {
  // A value joined with = is cut off first, so --cuont=5 is compared as --cuont.
  word = word.substr(0, word.find('='));
  std::string nearest;
  std::size_t best = std::string::npos;
  // Only long names are tried, and the strict less-than keeps the first option found on a tie.
  for (const CLI::Option* opt : command.get_options()) {
    for (const std::string& name : opt->get_lnames()) {
      const std::string option = "--" + name;
      const std::size_t distance = EditDistance(word, option);
      if (distance < best) {
        best = distance;
        nearest = option;
      }
    }
  }
  // A slip of a key or two, not another word.
  const std::size_t allowed = word.size() <= 6 ? 1 : 2;
  // For example, --cuont has 7 characters, so 2 edits are allowed, and its distance of 1 to
  // --count makes --count the proposal.
  return best <= allowed ? nearest : std::string();
}

std::string UnexpectedWordsMessage(const CLI::App& command) {
  std::vector<std::string> words = command.remaining();
  if (words.empty()) return {};
  const std::string& word = words.front();
  // Only the first unknown word is reported. rfind from position 0 is a starts-with test, so any
  // word opening with a dash is treated as an option.
  if (word.rfind('-', 0) == 0) return UnknownOptionText(word, NearestOption(command, word));
  return UnexpectedArgumentText(word);
}

CLI::Option* AddDataDirOption(CLI::App& command, std::string& dataDir) {
  return command.add_option("--data-dir", dataDir, "参照データ（db/）のあるフォルダー")
      ->type_name("DIR")
      ->check(NotEmpty())
      ->default_str("プログラムのフォルダー、インストールした版では利用者のデータフォルダー");
}

DataPaths DataPathsFor(const std::string& dataDir) {
  if (!dataDir.empty()) return DataPaths::Beside(PathFromUtf8(dataDir));
  DataPaths paths = DataPaths::OfProgram();
  // A problem in setting up the program's data folder is only reported; the paths are returned
  // anyway and the command goes on.
  if (!paths.seedProblem.empty()) std::cerr << "brisvane: " << paths.seedProblem << '\n';
  return paths;
}

std::optional<std::string> DataFolderProblem(const std::string& dataDir) {
  if (dataDir.empty()) return std::nullopt;
  return DataFolderRefusal(PathFromUtf8(dataDir));
}

}  // namespace brisvane::cli
