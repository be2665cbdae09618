#pragma once
// A whole file's bytes (empty when it cannot be read).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "net/ScratchFile.h"

namespace brisvane::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Scratch files left in folder (a run removes its own at its end).
inline int ScratchFilesIn(const std::filesystem::path& folder) {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    n += IsScratchFileName(entry.path().filename().string()) ? 1 : 0;
  }
  return n;
}

}  // namespace brisvane::test
