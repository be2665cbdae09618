// brisvane-cli: the collection engine without a window.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/LastResort.h"
#include "cli/UsageErrors.h"
#include "refdata/ReferenceDatabase.h"

namespace {

using brisvane::cli::kExitUsage;

// "brisvane-cli collect: " while a command was named, "brisvane-cli: " before.
std::string Prefix(const CLI::App& app) {
  auto chosen = app.get_subcommands();
  return chosen.empty() ? "brisvane-cli: " : "brisvane-cli " + chosen.front()->get_name() + ": ";
}

int Main(int argc, char** argv) {
  CLI::App app("メルカリの出品をCSVファイルに集めます。参照データの表示と作り直しもします。",
               "brisvane-cli");
  brisvane::cli::SetUpCommandLine(app);
  std::vector<brisvane::cli::Command> commands = brisvane::cli::AddReferenceCommands(app);
  for (auto& c : brisvane::cli::AddCollectCommands(app)) commands.push_back(std::move(c));
  for (auto& c : brisvane::cli::AddWorkbookCommands(app)) commands.push_back(std::move(c));
  for (auto& c : brisvane::cli::AddCheckSiteCommands(app)) commands.push_back(std::move(c));
  app.footer("brisvane-cli <コマンド> --help でコマンドのオプションと既定値を表示します。");

  // The arguments as UTF-8 whatever the system's code page.
  std::vector<std::string> args = brisvane::cli::StartConsole(argc, argv);
  std::vector<char*> utf8Argv;
  utf8Argv.reserve(args.size());
  for (std::string& a : args) utf8Argv.push_back(a.data());
  if (utf8Argv.size() < 2) {
    std::cerr << app.help();
    return kExitUsage;
  }
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << Prefix(app) << brisvane::cli::UsageErrorText(e);
    // A required option left out: what to give it, where the command knows.
    for (const auto& command : commands) {
      if (e.get_name() == "RequiredError" && command.app->parsed() && command.proposal) {
        std::cerr << "（例: " << command.proposal() << "）";
      }
    }
    std::cerr << '\n';
    return kExitUsage;
  }
  for (const auto& command : commands) {
    if (!command.app->parsed()) continue;
    std::string word = brisvane::cli::UnexpectedWordsMessage(app);
    if (word.empty()) word = brisvane::cli::UnexpectedWordsMessage(*command.app);
    if (!word.empty()) {
      std::cerr << Prefix(app) << word << '\n';
      return kExitUsage;
    }
    // A reference database that cannot be used ends any command with its
    // message and exit 2, as refused conditions do.
    try {
      return command.run();
    } catch (const brisvane::DatabaseError& e) {
      std::cerr << e.what() << '\n';
      return kExitUsage;
    }
  }
  // Words but no command.
  std::vector<std::string> words = app.remaining();
  if (!words.empty() && words.front().rfind('-', 0) != 0) {
    std::cerr << "brisvane-cli: " << brisvane::cli::UnknownCommandText(words.front()) << '\n';
  } else {
    std::cerr << "brisvane-cli: " << brisvane::cli::UnexpectedWordsMessage(app) << '\n';
  }
  std::cerr << app.help();
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  return brisvane::cli::RunGuarded([argc, argv] { return Main(argc, argv); }, std::cerr);
}
