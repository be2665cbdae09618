/*
 * Parses a save dialog's "description|pattern|..." filter into types and fits a file name's
 * extension to a chosen type. Each public function parses the filter again. A type's extension is
 * taken from its pattern only when that pattern is a plain "*.ext". Endings are compared without
 * regard to letter case, and a type with any other pattern never matches a name and never changes
 * one.
 */
#include "ui/SaveFileTypes.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace brisvane {

std::vector<SaveFileType> SaveFileTypesOf(const std::string& filter) {
  std::vector<SaveFileType> types;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t bar = filter.find('|', at);
    // A last description with no bar after it is dropped, so "A|*.csv|B" yields only
    // ("A","*.csv").
    if (bar == std::string::npos) break;
    std::size_t end = filter.find('|', bar + 1);
    // The last pattern needs no closing bar: "A|*.csv|B|*.xlsx" gives ("A","*.csv") and
    // ("B","*.xlsx").
    if (end == std::string::npos) end = filter.size();
    types.push_back({filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1)});
    at = end + 1;
  }
  return types;
}

bool HasExtension(const std::string& name, const std::string& extension) {
  // Strictly longer: a name that is only the extension, such as ".csv", counts as not having it.
  if (name.size() <= extension.size()) return false;
  return std::equal(extension.begin(), extension.end(),
                    name.end() - static_cast<std::ptrdiff_t>(extension.size()), [](char a, char b) {
                      // Cast to unsigned char first, because std::tolower of a negative char, as a
                      // byte of a multibyte name can be, is undefined.
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string TypeExtension(const SaveFileType& type) {
  const std::string& pattern = type.pattern;
  // The search starts at 1 so the leading '*' passes, while "*.csv;*.txt" or "*.c?v" give no
  // extension.
  if (!pattern.starts_with("*.") || pattern.find_first_of("*?;", 1) != std::string::npos) return {};
  return pattern.substr(1);
}

std::size_t TypeOfName(const std::string& name, const std::string& filter) {
  const std::vector<SaveFileType> types = SaveFileTypesOf(filter);
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string extension = TypeExtension(types[i]);
    if (!extension.empty() && HasExtension(name, extension)) return i;
  }
  // No match and a match of the first type both give 0.
  return 0;
}

namespace {

// name with the extension of an offered type other than `type` replaced by
// that type's; nothing when it ends otherwise.
std::optional<std::string> SwitchedExtension(const std::string& name,
                                             const std::vector<SaveFileType>& types,
                                             std::size_t type) {
  const std::string wanted = TypeExtension(types[type]);
  if (wanted.empty()) return std::nullopt;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string other = TypeExtension(types[i]);
    if (i == type || other.empty() || !HasExtension(name, other)) continue;
    // Only the first offered type whose extension ends the name is replaced.
    return name.substr(0, name.size() - other.size()) + wanted;
  }
  return std::nullopt;
}

}  // namespace

std::string WithTypeExtension(const std::string& name, const std::string& filter,
                              std::size_t type) {
  const std::vector<SaveFileType> types = SaveFileTypesOf(filter);
  if (type >= types.size()) return name;
  return SwitchedExtension(name, types, type).value_or(name);
}

std::string WithChosenTypeExtension(const std::string& name, const std::string& filter,
                                    std::size_t chosen) {
  const std::vector<SaveFileType> types = SaveFileTypesOf(filter);
  if (chosen >= types.size()) return name;
  if (auto switched = SwitchedExtension(name, types, chosen)) return *switched;
  // For the first type, a name that matched no other type keeps exactly what was typed.
  if (chosen == 0) return name;
  const std::string extension = TypeExtension(types[chosen]);
  if (extension.empty() || HasExtension(name, extension)) return name;
  return name + extension;
}

}  // namespace brisvane
