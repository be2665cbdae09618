/*
 * Google Test finds these PrintTo overloads in namespace brisvane by argument-dependent lookup.
 * When an EXPECT_EQ on rows or row vectors fails, they print the fields by name instead of raw
 * bytes.
 */
#pragma once
// Readable rows in test failure messages.
#include <ostream>

#include "refdata/ReferenceDatabase.h"

namespace brisvane {

inline void PrintTo(const BrandRow& r, std::ostream* os) {
  *os << "{name \"" << r.name << "\", sub \"" << r.subName << "\", code \"" << r.code << "\"}";
}

inline void PrintTo(const Category3Row& r, std::ostream* os) {
  *os << "{" << r.ct3Id << " \"" << r.name << "\" " << r.code << "}";
}

inline void PrintTo(const Category2Row& r, std::ostream* os) {
  *os << "{" << r.ct1Id << "/" << r.ct2Id << " \"" << r.name << "\" " << r.code << " [";
  // Each child is printed with the Category3Row overload above, so that overload must stay
  // declared first.
  for (const auto& c : r.children) PrintTo(c, os);
  *os << "]}";
}

inline void PrintTo(const TopCategoryRow& r, std::ostream* os) {
  *os << "{" << r.id << " \"" << r.name << "\" " << r.code << "}";
}

inline void PrintTo(const CategoryTreeRow& r, std::ostream* os) {
  *os << "{\"" << r.ct2Name << "\" \"" << r.ct3Name << "\" " << r.ct2Code << " " << r.ct3Code
      << "}";
}

}  // namespace brisvane
