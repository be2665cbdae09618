#pragma once
// The marketplace's reference data for the simulator: the old category page
// and the brand list, generated from the seed files of data/.
#include <filesystem>
#include <string>
#include <vector>

#include "MarketSim.h"
#include "refdata/DefaultContent.h"

namespace brisvane::sim {

struct ReferenceRouteOptions {
  std::filesystem::path seedDir;  // folder holding categories.tsv and brands.tsv
  // Add the awkward cases the service produces (see the two builders).
  bool awkward = true;
};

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
// checked). Throws std::runtime_error when the seed files cannot be read.
void AddReferenceRoutes(MarketSim& sim, const ReferenceRouteOptions& options);

}  // namespace brisvane::sim
