#pragma once
// The options of `brisvane-cli collect`, in one place: each is declared,
// described and checked in AddCollectOptions.
#include <optional>
#include <string>
#include <vector>

#include "run/SearchConditions.h"

namespace CLI {
class App;
}

namespace brisvane::cli {

struct CollectOptions {
  std::string out;
  std::string dataDir;
  std::string keyword;
  std::string brand;
  std::string priceMin;
  std::string priceMax;
  ShippingPayer shipping = ShippingPayer::Any;
  SaleStatus status = SaleStatus::Any;
  ListOrder order = ListOrder::Recommended;
  std::vector<ItemCondition> conditions;
  std::string top = "0";           // position in the top-category list, or its name
  std::vector<std::string> nodes;  // tree positions under top, or their names
  int count = CountCeiling;
  std::optional<std::string> seller;  // collect this seller's listings
  std::optional<std::string> photos;  // save photos into this folder
  std::string encoding;       // cp932 or utf-8; empty: the platform's, or a continued file's
  bool formulaGuard = false;  // an apostrophe before a value a spreadsheet would run
  bool resume = false;        // continue an existing file instead of replacing it
  std::vector<std::string> skipKnown;     // CSV files of ours whose items are not asked for
  int knownStreak = kDefaultKnownStreak;  // newest first: known items in a row that end a search
  bool xlsx = false;                      // also an Excel workbook of the rows at the end
  std::optional<std::string> report;      // an HTML page of the run's result
  bool noShops = false;                   // leave Shops products out of searches
};

// Declares every option of `collect` on command, writing into options. The
// checks mirror the window's controls; what needs the database (--top, --node)
// is checked when the command runs.
void AddCollectOptions(CLI::App& command, CollectOptions& options);

}  // namespace brisvane::cli
