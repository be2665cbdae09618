#include "ui/SaveFileTypes.h"

#include <algorithm>
#include <cctype>

namespace brisvane {

std::vector<SaveFileType> SaveFileTypesOf(const std::string& filter) {
  std::vector<SaveFileType> types;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t bar = filter.find('|', at);
    if (bar == std::string::npos) break;
    std::size_t end = filter.find('|', bar + 1);
    if (end == std::string::npos) end = filter.size();
    types.push_back({filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1)});
    at = end + 1;
  }
  return types;
}

bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() <= extension.size()) return false;
  return std::equal(extension.begin(), extension.end(),
                    name.end() - static_cast<std::ptrdiff_t>(extension.size()), [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string WithChosenTypeExtension(const std::string& name, const std::string& filter,
                                    std::size_t chosen) {
  const std::vector<SaveFileType> types = SaveFileTypesOf(filter);
  if (chosen == 0 || chosen >= types.size()) return name;
  const std::string& pattern = types[chosen].pattern;
  // "*.xlsx": the extension; a pattern of another shape adds nothing.
  if (!pattern.starts_with("*.") || pattern.find_first_of("*?;", 1) != std::string::npos)
    return name;
  const std::string extension = pattern.substr(1);
  return HasExtension(name, extension) ? name : name + extension;
}

}  // namespace brisvane
