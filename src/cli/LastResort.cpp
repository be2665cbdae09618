/*
 * Runs the command body inside a catch-all, so any stray exception prints one Japanese line to err
 * and returns kExitUsage.
 */
#include "cli/LastResort.h"

#include <exception>

#include "cli/CommandLine.h"

namespace brisvane::cli {

int RunGuarded(const std::function<int()>& body, std::ostream& err) {
  try {
    return body();
  } catch (const std::exception& e) {
    err << "brisvane-cli: 予期しないエラーのため終了しました（" << e.what() << "）\n";
  } catch (...) {
    err << "brisvane-cli: 予期しないエラーのため終了しました\n";
  }
  return kExitUsage;
}

}  // namespace brisvane::cli
