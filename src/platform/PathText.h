#pragma once
// Paths from and to the program's UTF-8 text. A plain std::string given to
// std::filesystem::path is read in the system's narrow code page on Windows;
// these keep a folder with Japanese letters intact on every edition.
#include <filesystem>
#include <string>
#include <string_view>

namespace brisvane {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace brisvane
