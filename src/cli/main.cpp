// brisvane-cli: the collection engine without a window.
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: brisvane-cli <command> [options]\n"
         "\n"
         "Commands:\n"
         "  --help        show this text\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    PrintHelp(std::cout);
    return argc < 2 ? 2 : 0;
  }
  std::cerr << "brisvane-cli: unknown command '" << argv[1] << "'\n";
  PrintHelp(std::cerr);
  return 2;
}
