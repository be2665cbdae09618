#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <memory>

#include "cli/UsageErrors.h"
#include "cli/ValueChecks.h"
#include "run/StartChecks.h"
#include "platform/PathText.h"

namespace brisvane::cli {
namespace {

// Option lines as "--name VALUE   what it does [default: ...]", so the help
// names every default.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_type_size() == 0) return {};
    std::string text = " " + opt->get_type_name();
    if (opt->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll) text += " ...";
    if (opt->get_required()) text += " (required)";
    return text;
  }

  std::string make_option_desc(const CLI::Option* opt) const override {
    std::string text = opt->get_description();
    const std::string name = opt->get_name();
    if (opt->get_required() || name == "--help" || name == "--version") return text;
    std::string shown = opt->get_type_size() == 0 ? "off" : opt->get_default_str();
    return text + " [default: " + (shown.empty() ? "none" : shown) + "]";
  }
};

}  // namespace

void SetUpCommandLine(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->column_width(28);
  formatter->label("SUBCOMMAND", "COMMAND");
  app.formatter(formatter);
  app.set_help_flag("-h,--help", "show this text and exit");
  app.set_version_flag("--version", "brisvane-cli " BRISVANE_VERSION, "show the version and exit");
  // One command per call; a second command name is an unexpected word.
  app.require_subcommand(0, 1);
  app.allow_extras(true);
}

CLI::App* AddCommand(CLI::App& main, std::string_view name, std::string_view summary) {
  CLI::App* command = main.add_subcommand(std::string(name), std::string(summary));
  command->set_help_flag("-h,--help", "show this text and exit");
  command->allow_extras(true);
  command->group("Commands");
  return command;
}

std::string UnexpectedWordsMessage(const CLI::App& command) {
  std::vector<std::string> words = command.remaining();
  if (words.empty()) return {};
  const std::string& word = words.front();
  if (word.rfind("-", 0) == 0) return UnknownOptionText(word);
  return UnexpectedArgumentText(word);
}

CLI::Option* AddDataDirOption(CLI::App& command, std::string& dataDir) {
  return command.add_option("--data-dir", dataDir, "the folder holding db/")
      ->type_name("DIR")
      ->check(NotEmpty())
      ->default_str("the program's folder");
}

DataPaths DataPathsFor(const std::string& dataDir) {
  return dataDir.empty() ? DataPaths::OfProgram() : DataPaths::Beside(PathFromUtf8(dataDir));
}

std::optional<std::string> DataFolderProblem(const std::string& dataDir) {
  if (dataDir.empty()) return std::nullopt;
  return DataFolderRefusal(PathFromUtf8(dataDir));
}

}  // namespace brisvane::cli
