// brisvane-cli: the collection engine without a window.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "refdata/ReferenceDatabase.h"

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

// A reference database that cannot be used ends any command with its message
// and exit 2, as refused conditions do; other errors (of the crypto library,
// say) with exit 1.
int RunCommand(const brisvane::cli::Command& command, const std::vector<std::string>& args) {
  try {
    return command.run(args);
  } catch (const brisvane::DatabaseError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "brisvane-cli: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    PrintHelp(std::cout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& command : AllCommands()) {
    if (command.name == argv[1]) return RunCommand(command, std::vector<std::string>(argv + 2, argv + argc));
  }
  std::cerr << "brisvane-cli: unknown command '" << argv[1] << "'\n";
  PrintHelp(std::cerr);
  return 2;
}
