#pragma once
// Text taken whole from an answer's JSON values, made fit for one CSV cell.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace brisvane {

enum class LineBreaks {
  Blank,        // every control character, line breaks included, becomes a blank
  Description,  // "\n\n" and "\n" become one blank each and "\r" goes first (the
                // description rule); any other control character becomes a blank
};

// The decoded text as a cell holds it: line breaks and control characters as
// `breaks` says, then trimmed.
std::string ColumnText(std::string_view decoded, LineBreaks breaks);

// A member's value as cell text: a string's text, the digits of a number,
// "true"/"false"; empty for null, a missing member, an object or an array.
std::string ValueText(const nlohmann::json& value);

// The member key of object (nothing when object is no object or lacks it).
const nlohmann::json* MemberOf(const nlohmann::json& object, const char* key);

// ValueText of the member path[0].path[1]... of object; empty where any step is missing.
std::string TextAt(const nlohmann::json& object, std::initializer_list<const char*> path);

}  // namespace brisvane
