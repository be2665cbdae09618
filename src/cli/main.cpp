// brisvane-cli: the collection engine without a window.
#include <iostream>
#include <string_view>

#include "cli/Command.h"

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
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    PrintHelp(std::cout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& command : AllCommands()) {
    if (command.name == argv[1]) return command.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::cerr << "brisvane-cli: unknown command '" << argv[1] << "'\n";
  PrintHelp(std::cerr);
  return 2;
}
