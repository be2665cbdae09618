#pragma once
// The form a run starts from, filled by the window from its controls and by
// `collect` from its options: each value named, as the user gave it. The
// start checks normalise the form; the run's conditions are made from it in
// one place, so a new condition is one field here and the control or option
// that fills it.
#include <string>
#include <vector>

#include "run/SearchChoices.h"
#include "run/SearchConditions.h"
#include "run/StartChecks.h"

namespace brisvane {

struct RunForm : StartForm {
  std::string keyword;
  ShippingPayer shipping = ShippingPayer::Any;
  SaleStatus status = SaleStatus::Any;
  ListOrder order = ListOrder::Recommended;
  ItemConditions conditions{};
  int count = CountCeiling;        // items per category (in seller mode: in all)
  std::vector<TreeNodeInfo> tree;  // the top category's tree (checkedLeafPositions index it)
  bool shopProducts = true;        // false: personal listings only
  int knownStreak = kDefaultKnownStreak;
};

// The conditions of a form that passed the start checks (values: what the
// checks produced), for the CSV file at outputPath.
SearchConditions ConditionsOf(const RunForm& form, const StartValues& values,
                              std::string outputPath);

}  // namespace brisvane
