/*
 * Parses the words after a command into a map from option name to every value given, in order.
 * Value returns the last value, Values returns all of them, Has reports presence, and Int
 * range-checks the last value. Parsing stops at the first error and leaves later words unread.
 */
#include "cli/CliOptions.h"

#include "cli/Command.h"

#include <algorithm>

#include "engine/Unicommon.h"
#include "platform/PathText.h"

namespace brisvane::cli {

CliOptions::CliOptions(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                       const std::vector<std::string>& flagOptions) {
  auto known = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    std::string name = word;
    std::optional<std::string> inlineValue;
    // Only words starting with "--" are split at '=': "--top=3" gives the name "--top" and the
    // value "3".
    if (auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = word.substr(0, eq);
      inlineValue = word.substr(eq + 1);
    }
    // A flag written with "=" is not taken as a flag. Unless it is also a value option, it is
    // refused, so "--quiet=1" is reported as unknown.
    if (known(flagOptions, name) && !inlineValue) {
      m_values[name].push_back("1");
    } else if (known(valueOptions, name)) {
      if (inlineValue) {
        m_values[name].push_back(*inlineValue);
      } else if (i + 1 < args.size()) {
        // The next word is taken as the value even when it starts with "--".
        m_values[name].push_back(args[++i]);
      } else {
        m_error = "option " + name + " needs a value";
        return;
      }
    } else {
      m_error = "unknown option '" + word + "'";
      return;
    }
  }
}

// A flag counts as present because its "1" is stored.
bool CliOptions::Has(const std::string& name) const { return m_values.count(name) > 0; }

std::optional<std::string> CliOptions::Value(const std::string& name) const {
  auto it = m_values.find(name);
  if (it == m_values.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> CliOptions::Values(const std::string& name) const {
  auto it = m_values.find(name);
  return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

// Not const, because a bad value records an error.
std::optional<int> CliOptions::Int(const std::string& name, int min, int max) {
  auto text = Value(name);
  if (!text) return std::nullopt;
  auto v = ParseInteger(Trim(*text));
  if (!v || *v < min || *v > max) {
    // Only the first error is kept, so an earlier parse error is not overwritten.
    if (m_error.empty()) {
      m_error = "option " + name + " takes a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
    }
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

DataPaths DataPathsOf(const CliOptions& options) {
  if (auto dir = options.Value("--data-dir")) return DataPaths::Beside(PathFromUtf8(*dir));
  return DataPaths::OfProgram();
}

// Every word is scanned, so "-h" given as an option's value still counts as a request for help.
bool WantsHelp(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace brisvane::cli
