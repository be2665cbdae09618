#pragma once
// An item answer whose layout the site has changed: item_condition names its
// text "label" instead of "name", so the condition column has no member.
#include <stdexcept>
#include <string>

namespace brisvane::test {

inline std::string WithChangedCondition(std::string answer) {
  const auto object = answer.find(R"("item_condition":{)");
  const auto name = object == std::string::npos ? object : answer.find(R"("name":)", object);
  if (name == std::string::npos)
    throw std::runtime_error("the answer has no item_condition to change");
  answer.replace(name, 7, R"("label":)");
  return answer;
}

}  // namespace brisvane::test
