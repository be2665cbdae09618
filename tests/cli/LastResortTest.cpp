// The last resort of brisvane-cli's main: no exception ends it by an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "cli/LastResort.h"

namespace brisvane::cli {
namespace {

// `RunGuarded` hands back the callable's own return value and writes nothing when it returns
// normally. A thrown std::exception gives exit 2 and one line with its what() text in full-width
// parentheses. A throw of anything else gives the same line without the parentheses.
TEST(LastResort, AnExceptionBecomesAMessageAndExitTwo) {
  std::ostringstream err;
  EXPECT_EQ(RunGuarded([] { return 4; }, err), 4);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(RunGuarded(
                []() -> int {
                  throw std::filesystem::filesystem_error(
                      "status", std::make_error_code(std::errc::permission_denied));
                },
                err),
            2);
  EXPECT_EQ(err.str(),
            "brisvane-cli: 予期しないエラーのため終了しました（filesystem error: status: "
            "Permission denied）\n")
      << err.str();
  // The stream is emptied so the last check sees only the line from the int throw.
  err.str("");
  EXPECT_EQ(RunGuarded([]() -> int { throw 7; }, err), 2);
  EXPECT_EQ(err.str(), "brisvane-cli: 予期しないエラーのため終了しました\n");
}

}  // namespace
}  // namespace brisvane::cli
