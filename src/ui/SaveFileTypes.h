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

// The extension of a type's pattern ("*.xlsx" → ".xlsx"); empty for a
// pattern of another shape.
std::string TypeExtension(const SaveFileType& type);

// The name for the type the user chose (an index into the filter's types): a
// name ending with another offered type's extension gets the chosen one in
// its place ("一覧.csv" with the workbook type is "一覧.xlsx"). Otherwise the
// first type's name stays as typed (the program adds that extension itself)
// and another type's extension is added where the name lacks it.
std::string WithChosenTypeExtension(const std::string& name, const std::string& filter,
                                    std::size_t chosen);

// The type a name ends with (index into the filter's types), or 0.
std::size_t TypeOfName(const std::string& name, const std::string& filter);

// The name with its extension replaced by the given type's (where it ends with
// another offered type's extension), for the name a dialog proposes.
std::string WithTypeExtension(const std::string& name, const std::string& filter, std::size_t type);

}  // namespace brisvane
