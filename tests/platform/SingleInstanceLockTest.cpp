// The single-instance lock: one holder per name, free again once it is gone;
// on Linux a per-user file when it falls back to the shared temporary folder.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/SingleInstanceLock.h"
#include "support/TempDir.h"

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

#ifndef _WIN32
// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SingleInstanceLock, FallbackFileIsPerUserAndOwnerOnly) {
  test::TempDir temp;
  const ScopedEnv tmpdir("TMPDIR", temp.Path().string());
  const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);

  const SingleInstanceLock first("Brisvane_Test");
  ASSERT_TRUE(first.Held());
  EXPECT_EQ(first.Path(), temp.Path() / ("Brisvane_Test-" + std::to_string(::getuid())));
  struct stat info {};
  ASSERT_EQ(::stat(first.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::getuid());

  const SingleInstanceLock second("Brisvane_Test");  // a second holder is refused
  EXPECT_FALSE(second.Held());
}

TEST(SingleInstanceLock, RuntimeFolderKeepsThePlainName) {
  test::TempDir runtimeDir;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.Path().string());
  const SingleInstanceLock lock("Brisvane_Test");
  ASSERT_TRUE(lock.Held());
  EXPECT_EQ(lock.Path(), runtimeDir.Path() / "Brisvane_Test");
}
#endif

}  // namespace
}  // namespace brisvane
