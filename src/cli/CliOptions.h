#pragma once
// A small parser for "--name value" options shared by every command.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataPaths.h"

namespace brisvane::cli {

class CliOptions {
 public:
  // args: the words after the command. valueOptions take a value (repeatable
  // ones collect every value); flagOptions take none. An unknown option or a
  // missing value sets Error().
  CliOptions(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
             const std::vector<std::string>& flagOptions = {});

  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  bool Has(const std::string& name) const;
  std::optional<std::string> Value(const std::string& name) const;  // the last value
  std::vector<std::string> Values(const std::string& name) const;   // every value in order
  // The last value as a whole integer; sets Error() when it is not one.
  std::optional<int> Int(const std::string& name, int min, int max);

 private:
  std::map<std::string, std::vector<std::string>> m_values;
  std::string m_error;
};

// The folder holding db/: --data-dir, or the program's folder.
DataPaths DataPathsOf(const CliOptions& options);

}  // namespace brisvane::cli
