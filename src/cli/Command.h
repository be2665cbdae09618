#pragma once
// A brisvane-cli command: its name, a one-line summary and its entry point.
#include <string>
#include <string_view>
#include <vector>

namespace brisvane::cli {

struct Command {
  std::string_view name;
  std::string_view summary;
  // Gets the arguments after the command name; returns the exit code
  // (0 done, 1 failed, 2 wrong usage or an unusable database). May throw:
  // main() turns an exception into its message and an exit code.
  int (*run)(const std::vector<std::string>& args);
};

// categories, rebuild-categories, rebuild-brands
std::vector<Command> ReferenceCommands();
// collect
std::vector<Command> CollectCommands();

// True when the arguments ask for a command's help.
bool WantsHelp(const std::vector<std::string>& args);

}  // namespace brisvane::cli
