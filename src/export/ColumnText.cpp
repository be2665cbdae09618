/*
 * Turns JSON values of an answer into single-line CSV cell text. TextAt walks a member path with
 * MemberOf and converts the value at its end with ValueText. ColumnText flattens the control
 * characters of decoded text.
 */
#include "export/ColumnText.h"

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "text/TextRoutines.h"

namespace brisvane {

std::string ColumnText(std::string_view decoded, LineBreaks breaks) {
  std::string text(decoded);
  if (breaks == LineBreaks::Description) {
    // Example: "a\n\nb" becomes "a b". "\r" is removed last, so "a\r\nb" also becomes "a b".
    ReplaceAll(text, "\n\n", " ");
    ReplaceAll(text, "\n", " ");
    RemoveAll(text, "\r");
  }
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are kept, so multi-byte UTF-8 characters pass unchanged.
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return TrimCopy(text);
}

std::string ValueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    // A whole number sent as a float keeps its digits only.
    const double d = value.get<double>();
    // The range check keeps the cast defined: 1500.0 gives "1500", while 12.5 keeps dump's text.
    if (d > -9e18 && d < 9e18 && d == static_cast<double>(static_cast<long long>(d)))
      return std::to_string(static_cast<long long>(d));
    return value.dump();
  }
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return {};
}

const nlohmann::json* MemberOf(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string TextAt(const nlohmann::json& object, std::initializer_list<const char*> path) {
  const nlohmann::json* at = &object;
  for (const char* key : path) {
    at = MemberOf(*at, key);
    if (!at) return {};
  }
  return ValueText(*at);
}

}  // namespace brisvane
