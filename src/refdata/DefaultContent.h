#pragma once
// The seed facts in data/ and the default database built from them.
#include <filesystem>
#include <string>
#include <vector>

#include "refdata/ReferenceDatabase.h"

namespace brisvane {

inline constexpr const char* kSeedCategoriesFile = "categories.tsv";
inline constexpr const char* kSeedBrandsFile = "brands.tsv";
// The source the default database notes for its tables.
inline constexpr const char* kSeedSource = "初期データ（同梱）";
// T01_Category1 row 0: no top category (a search over all categories).
inline constexpr const char* kNoTopCategoryName = "（指定なし）";

// One line of categories.tsv, in page order (a parent, then its children).
struct SeedCategory {
  long long id = 0;
  int level = 0;  // 1 top, 2, 3
  long long parentId = 0;
  std::string name;
};

// One line of brands.tsv, in the order of the brand list.
struct SeedBrand {
  std::string initial;
  long long id = 0;
  std::string name;     // katakana reading
  std::string subName;  // original spelling
};

// Both throw std::runtime_error naming the file and line of a malformed row.
std::vector<SeedCategory> LoadSeedCategories(const std::filesystem::path& file);
std::vector<SeedBrand> LoadSeedBrands(const std::filesystem::path& file);

struct DefaultCategoryRows {
  std::vector<TopCategoryRow> top;   // row 0, then the top categories
  std::vector<Category2Row> second;  // with their children
};

// Positions are 1-based in page order; every level must follow its parent.
DefaultCategoryRows CategoryRowsFromSeed(const std::vector<SeedCategory>& seed);
// Trimmed, apostrophes as "’": as the brand rebuild stores them.
std::vector<BrandRow> BrandRowsFromSeed(const std::vector<SeedBrand>& seed);

// Writes a fresh database file from the seed folder's two files.
void BuildDefaultDatabase(const std::filesystem::path& dbFile,
                          const std::filesystem::path& seedFolder);

}  // namespace brisvane
