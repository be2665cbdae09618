// Builds the default reference database from the seed files:
//   brisvane-make-db <seed folder> <database file>
// The file is written under a temporary name and renamed, so a failed build
// never leaves a half-filled database where the program looks for it.
#include <exception>
#include <filesystem>
#include <iostream>

#include "refdata/DefaultContent.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: brisvane-make-db <seed folder> <database file>\n";
    return 2;
  }
  const std::filesystem::path seed = argv[1];
  const std::filesystem::path target = argv[2];
  const std::filesystem::path temporary = target.string() + ".new";
  try {
    std::filesystem::create_directories(target.parent_path());
    brisvane::BuildDefaultDatabase(temporary, seed);
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::remove(target.string() + suffix);
    }
    std::filesystem::rename(temporary, target);
  } catch (const std::exception& e) {
    std::cerr << "brisvane-make-db: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
