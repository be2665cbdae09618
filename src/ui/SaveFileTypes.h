#pragma once
// The file types a save dialog offers, written "description|pattern|..." as
// in SaveFileRequest::filter, and the name a dialog hands on for the type the
// user chose.
#include <cstddef>
#include <string>
#include <vector>

namespace brisvane {

struct SaveFileType {
  std::string description;  // "CSVファイル (*.csv)"
  std::string pattern;      // "*.csv"
};

std::vector<SaveFileType> SaveFileTypesOf(const std::string& filter);

// Whether the file name ends with the extension (".xlsx"), in any letter case.
bool HasExtension(const std::string& name, const std::string& extension);

// The name with the extension of the chosen type (an index into the
// filter's types) where it ends otherwise. The first type is the program's
// own default, which it adds itself: its name stays as typed.
std::string WithChosenTypeExtension(const std::string& name, const std::string& filter,
                                    std::size_t chosen);

}  // namespace brisvane
