#pragma once
// A brisvane-cli command: declared on the main command line with its options,
// run once they are parsed and checked.
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace brisvane::cli {

struct Command {
  CLI::App* app;             // owned by the main command line
  std::function<int()> run;  // returns the exit code
  // What to give a required option the command line left out, from the words
  // it holds ("--out メルカリ商品一覧.csv"); may be empty.
  std::function<std::string()> proposal = {};
};

// categories, brands, rebuild-categories, rebuild-brands
std::vector<Command> AddReferenceCommands(CLI::App& main);
// collect
std::vector<Command> AddCollectCommands(CLI::App& main);
// to-xlsx
std::vector<Command> AddWorkbookCommands(CLI::App& main);
// check-site
std::vector<Command> AddCheckSiteCommands(CLI::App& main);

}  // namespace brisvane::cli
