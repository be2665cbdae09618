// brisvane-cli: the collection engine without a window.
#include <iostream>
#include <string_view>

#include "cli/Command.h"
#include "cli/Console.h"

namespace {

std::vector<brisvane::cli::Command> AllCommands() {
  std::vector<brisvane::cli::Command> commands;
  for (auto& c : brisvane::cli::ReferenceCommands()) commands.push_back(c);
  for (auto& c : brisvane::cli::CollectCommands()) commands.push_back(c);
  return commands;
}

void PrintHelp(std::ostream& out) {
  out << "Usage: brisvane-cli <command> [options]\n"
         "\n"
         "Commands:\n";
  for (const auto& c : AllCommands()) {
    std::string name(c.name);
    name.resize(20, ' ');
    out << "  " << name << c.summary << "\n";
  }
  out << "  --help              show this text\n"
         "\n"
         "'brisvane-cli <command> --help' shows a command's options.\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = brisvane::cli::StartConsole(argc, argv);
  if (args.size() < 2 || args[1] == "--help" || args[1] == "-h") {
    PrintHelp(std::cout);
    return args.size() < 2 ? 2 : 0;
  }
  for (const auto& command : AllCommands()) {
    if (command.name == args[1]) return command.run(std::vector<std::string>(args.begin() + 2, args.end()));
  }
  std::cerr << "brisvane-cli: unknown command '" << args[1] << "'\n";
  PrintHelp(std::cerr);
  return 2;
}
