#pragma once
// The marketplace's reference data for the simulator: the old category page
// and the brand list, generated from the seed files of data/.
#include <filesystem>
#include <string>
#include <vector>

#include "MarketSim.h"
#include "refdata/CategoryDataSet.h"
#include "refdata/DefaultContent.h"

namespace brisvane::sim {

struct ReferenceRouteOptions {
  std::filesystem::path seedDir;  // folder holding categories.tsv and brands.tsv
  // Add the awkward cases the service produces (see the two builders).
  bool awkward = true;
  // Serve today's data sets too; without them their paths answer 404 and the
  // rebuilds fall back to the page and the list.
  bool dataSets = true;
};

// Today's category tree, generated: the 22 top categories with their IDs,
// the seed's tree filed under them (レディース and メンズ under ファッション,
// the other old tops under today's of the same ID, その他 under
// キッチン・日用品・その他), a few categories for the tops the seed lacks, and a
// fourth and fifth tier (ファッション > レディース > ワンピース > ひざ丈ワンピース
// > ノースリーブ). Listed tops first, not in display order.
std::vector<DataSetCategory> TodaysCategoryTree(const std::vector<SeedCategory>& seed);

// The category data set in the site's form: every number a string, members
// with their default left out (a top has no level and no parent),
// "hasChild" only when true, members the reader does not know (imageUrls,
// shortLabel, showItemBrands).
std::string CategoryDataSetJson(const std::vector<DataSetCategory>& tree);

// The brand data set: the seed's brands (name: the Latin spelling where the
// seed has one; subname, initial and both readings beside it) and
// kNewBrands brands that came after the seed.
std::string BrandDataSetJson(const std::vector<SeedBrand>& seed);
inline constexpr int kNewBrands = 3;

// The category page: more than 500 lines of page furniture, then one block
// per top category in the marker layout the category rebuild reads. With
// `awkward`, a last top marker whose line + 2 is empty introduces a
// second-level category named with an apostrophe (with a child named so too)
// and one whose code is not a number, without children; the seed itself has
// second-level categories without children.
std::string CategoryPageHtml(const std::vector<SeedCategory>& seed, bool awkward);

// The brand list in the service's layout: one line of compact JSON, groups by
// initial, numeric IDs, "&", "<", ">" as \u escapes. With `awkward`: a
// "sub_name" member ahead of the data, and a last group holding names with an
// apostrophe and with a comma, an entry without an id, one with a null id and
// one whose id is quoted.
std::string BrandListJson(const std::vector<SeedBrand>& seed, bool awkward);

// The awkward brands' effect, for tests: rows written and brand entries
// counted on top of the seed's.
inline constexpr int kAwkwardBrandsWritten = 4;
inline constexpr int kAwkwardBrandsCounted = 6;

// GET /jp/category/ (plain) and GET /master/get_item_brands (API, DPoP
// checked); with dataSets, GET /master/v2/datasets/item_categories and
// item_brands (API, DPoP checked; any Accept but "application/json" is
// answered 406 "no accepted candidate variant"). Throws std::runtime_error
// when the seed files cannot be read.
void AddReferenceRoutes(MarketSim& sim, const ReferenceRouteOptions& options);

}  // namespace brisvane::sim
