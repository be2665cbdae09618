#pragma once
// A run's conditions in the window's own words, for the run report and the
// log: each label and value as the window's controls show them, 「指定なし」
// for a condition not set.
#include <string>
#include <utility>
#include <vector>

#include "run/SearchConditions.h"

namespace brisvane {

// brandText: the brand as typed (the conditions hold only its code).
std::vector<std::pair<std::string, std::string>> ReportConditions(const SearchConditions& c,
                                                                  const std::string& brandText);

}  // namespace brisvane
