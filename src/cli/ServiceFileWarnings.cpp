/*
 * Prints each warning ServiceFileWarnings returns for the file as its own standard-error line
 * prefixed "brisvane: ".
 */
#include "cli/ServiceFileWarnings.h"

#include <iostream>

#include "net/ServiceEndpoints.h"

namespace brisvane::cli {

void SayServiceFileWarnings(const std::filesystem::path& serviceIni) {
  for (const std::string& warning : ServiceFileWarnings(serviceIni)) {
    std::cerr << "brisvane: " << warning << '\n';
  }
}

}  // namespace brisvane::cli
