#pragma once
// The site's category data set ({"itemCategories":[...]}) and the three
// category tables it fills.
#include <string>
#include <string_view>
#include <vector>

#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// ファッション: a top category of the data set that groups what are top
// categories of the list (レディース, メンズ, ...).
inline constexpr long long kFashionCategoryId = 3088;

// One category of the data set. Members left out take their defaults: a top
// category has level 0 and parent 0.
struct DataSetCategory {
  long long id = 0;
  std::string name;
  int level = 0;
  long long displayOrder = 0;
  long long parentId = 0;

  bool operator==(const DataSetCategory&) const = default;
};

enum class DataSetStatus {
  Read,
  Incomplete,   // not one complete JSON document
  OtherLayout,  // JSON, but no list of category objects
};

struct CategoryDataSetRead {
  DataSetStatus status = DataSetStatus::Incomplete;
  std::vector<DataSetCategory> categories;  // in the answer's order, each ID once
  int skipped = 0;                          // rows without a usable ID or name, or an ID met before
};

// Reads numbers given as strings or as numbers alike; unknown members are
// ignored. Pure.
CategoryDataSetRead ReadCategoryDataSet(std::string_view answer);

// The rows of the three tables: row 0 「（指定なし）」, then the top
// categories by display order (then ID), ファッション standing as its
// children; under each, its children (T02) and theirs (T03) in the same
// order. A category deeper down is searched through its T03 ancestor, whose
// ID the search takes for all it holds. Categories whose parent is not in
// the set are left out. Pure.
struct DataSetTree {
  std::vector<TopCategoryRow> top;
  std::vector<Category2Row> second;
  int categories = 0;  // T02 and T03 rows together
};
DataSetTree TreeFromDataSet(const std::vector<DataSetCategory>& categories);

}  // namespace brisvane
