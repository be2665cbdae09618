/*
 * Builds the default reference database from two tab-separated seed files. Categories are loaded,
 * checked to arrive in tree order and turned into T01, T02 and T03 rows. Brands are trimmed and
 * their apostrophes replaced. Both are then written into a newly created database, and a malformed
 * seed or a rejected brand ends in an exception.
 */
#include "refdata/DefaultContent.h"

#include <fstream>
#include <stdexcept>

#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// The data lines of a TSV file with a header line, each cut at tabs.
std::vector<std::vector<std::string>> ReadTsv(const std::filesystem::path& file,
                                              std::size_t columns) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first line is the header. The trailing carriage return is removed beforehand so that
    // CRLF files split the same way.
    if (number == 1 || line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      // Every tab starts a field, so empty fields are kept: "a\t\tb" gives three fields, and the
      // exact column count is then required.
      fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() != columns) {
      throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": expected " +
                               std::to_string(columns) + " columns");
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

long long Number(const std::string& text, const std::filesystem::path& file) {
  auto value = ParseInteger(text);
  if (!value) throw std::runtime_error(file.string() + ": not a number: " + text);
  return *value;
}

}  // namespace

std::vector<SeedCategory> LoadSeedCategories(const std::filesystem::path& file) {
  // id, level, parent_id, root_id, display_order, name
  std::vector<SeedCategory> seed;
  for (auto& f : ReadTsv(file, 6)) {
    // Only id, level, parent_id and name are used; root_id and display_order are checked as
    // columns but ignored.
    seed.push_back({Number(f[0], file), static_cast<int>(Number(f[1], file)), Number(f[2], file),
                    std::move(f[5])});
  }
  return seed;
}

std::vector<SeedBrand> LoadSeedBrands(const std::filesystem::path& file) {
  // brand_initial, id, name, sub_name
  std::vector<SeedBrand> seed;
  for (auto& f : ReadTsv(file, 4)) {
    seed.push_back({std::move(f[0]), Number(f[1], file), std::move(f[2]), std::move(f[3])});
  }
  return seed;
}

DefaultCategoryRows CategoryRowsFromSeed(const std::vector<SeedCategory>& seed) {
  DefaultCategoryRows rows;
  rows.top.push_back({0, kNoTopCategoryName, 0});
  // Starting at -1 makes a level-2 row before any level-1 row fail the parent check. Each level-3
  // row must come right after its level-2 parent or a sibling under it.
  long long currentTop = -1;
  for (const auto& c : seed) {
    if (c.level == 1) {
      rows.top.push_back({static_cast<int>(rows.top.size()), c.name, c.id});
      currentTop = c.id;
    } else if (c.level == 2) {
      if (c.parentId != currentTop) {
        throw std::runtime_error("category " + std::to_string(c.id) +
                                 " does not follow its parent");
      }
      int ct1 = static_cast<int>(rows.top.size()) - 1;
      // CT2 restarts at 1 when the last T02 row belongs to an earlier top, so the first child of
      // top 2 gets CT2 1.
      int ct2 =
          rows.second.empty() || rows.second.back().ct1Id != ct1 ? 1 : rows.second.back().ct2Id + 1;
      rows.second.push_back({ct1, ct2, c.name, c.id, {}});
    } else if (c.level == 3) {
      if (rows.second.empty() || rows.second.back().code != c.parentId) {
        throw std::runtime_error("category " + std::to_string(c.id) +
                                 " does not follow its parent");
      }
      auto& parent = rows.second.back();
      parent.children.push_back({static_cast<int>(parent.children.size()) + 1, c.name, c.id});
    } else {
      throw std::runtime_error("category " + std::to_string(c.id) + " has an unknown level");
    }
  }
  return rows;
}

std::vector<BrandRow> BrandRowsFromSeed(const std::vector<SeedBrand>& seed) {
  std::vector<BrandRow> rows;
  rows.reserve(seed.size());
  for (const auto& b : seed) {
    // Trimmed as the rebuild trims them: the lookup trims what it looks for.
    BrandRow row{TrimCopy(b.name), TrimCopy(b.subName), std::to_string(b.id)};
    // ASCII apostrophes in both names are replaced with the UTF-8 character written in the escape.
    ReplaceAll(row.name, "'", "\xE2\x80\x99");
    ReplaceAll(row.subName, "'", "\xE2\x80\x99");
    rows.push_back(std::move(row));
  }
  return rows;
}

void BuildDefaultDatabase(const std::filesystem::path& dbFile,
                          const std::filesystem::path& seedFolder) {
  // Both seeds are parsed and checked before Create is called, so a malformed seed throws first.
  auto categories = CategoryRowsFromSeed(LoadSeedCategories(seedFolder / kSeedCategoriesFile));
  auto brands = BrandRowsFromSeed(LoadSeedBrands(seedFolder / kSeedBrandsFile));
  auto db = ReferenceDatabase::Create(dbFile);
  db->ReplaceTopCategories(categories.top);
  db->ReplaceCategoryTables(categories.second, {}, {kSeedSource, ""});
  auto count = db->ReplaceBrandTable(brands, {}, {}, {kSeedSource, ""});
  // The rejection check comes after all three writes have been made.
  if (count.rejected > 0) {
    throw std::runtime_error(std::to_string(count.rejected) + " brands were rejected");
  }
}

}  // namespace brisvane
