// One running copy: a second holder of the same name is refused while the
// first lives, and the name is free again once it is gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/SingleInstanceLock.h"

namespace brisvane {
namespace {

TEST(SingleInstanceLock, SecondHolderWaitsForTheFirstToGo) {
  // A name of this test process, so parallel test runs never meet.
  const std::string name = "Brisvane_Search_test_" + std::to_string(::getpid());
  {
    SingleInstanceLock first(name);
    ASSERT_TRUE(first.Held());
    SingleInstanceLock second(name);
    EXPECT_FALSE(second.Held());
  }
  SingleInstanceLock again(name);
  EXPECT_TRUE(again.Held());
#ifndef _WIN32
  std::filesystem::remove(again.Path());
#endif
}

}  // namespace
}  // namespace brisvane
