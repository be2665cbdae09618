#pragma once
// An item answer whose layout the site has changed where the scan counts
// pieces: a member added inside item_condition before its name, so the scan
// reads the wrong value for the condition column.
#include <stdexcept>
#include <string>

namespace brisvane::test {

inline std::string WithShiftedCondition(std::string answer) {
  const std::string find = R"("item_condition":{"id":)";
  const auto at = answer.find(find);
  if (at == std::string::npos)
    throw std::runtime_error("the answer has no item_condition to shift");
  answer.replace(at, find.size(), R"("item_condition":{"code":"NEW","id":)");
  return answer;
}

}  // namespace brisvane::test
