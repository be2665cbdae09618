#pragma once
// The immutable snapshot of the window's conditions a run works from.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "run/SearchChoices.h"

namespace brisvane {

// The largest accepted per-category count (the count box holds five digits).
inline constexpr int CountCeiling = 99999;

// Known items in a row after which a newest-first search stops: the site's
// order is only roughly by time, so a few old, relisted items must not end it.
inline constexpr int kDefaultKnownStreak = 30;

// One node of the category tree, in display order.
struct TreeNodeInfo {
  int level = 0;        // 0: second-level category, 1: third-level category
  int parent = -1;      // index of the parent node, -1 on level 0
  std::string caption;  // as shown (" " + name)
  std::string code;     // the marketplace's category code
};

struct SearchConditions {
  std::string keyword;                          // txtWord
  std::string priceMin;                         // txtPriceMin
  std::string priceMax;                         // txtPriceMax
  int count = CountCeiling;                     // items per category (txtCount)
  ShippingPayer shipping = ShippingPayer::Any;  // cmbShipping
  SaleStatus status = SaleStatus::Any;          // cmbStatus
  ListOrder order = ListOrder::Recommended;     // cmbOrder
  ItemConditions conditions{};                  // chkCondition1..6

  int topCategory = 0;             // cmbCtgr index
  std::string topCategoryText;     // cmbCtgr item text
  std::vector<TreeNodeInfo> tree;  // TreeView nodes
  std::vector<int> categoryNodes;  // checked leaf positions in the tree, in tree order
  // CT1_Code of the top category, read from the database before the run;
  // nothing when the list position has no row.
  std::optional<std::string> topCategoryCode;

  std::string brandCode;     // BrandCode
  bool shopProducts = true;  // false: searches ask for personal listings only
  // Newest first, a category's scan ends after this many items in a row the
  // user had before the run (0: never early).
  int knownStreak = kDefaultKnownStreak;

  bool sellerMode = false;  // chkSeller
  std::string sellerId;     // txtSeller

  bool saveImages = false;  // chkImgSave
  std::string imageDir;     // txtDirPath (ends with a separator)

  std::string outputPath;  // OutputPath
};

}  // namespace brisvane
