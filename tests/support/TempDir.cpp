/*
 * Creates a uniquely named folder under the system temporary folder and removes it, with its
 * contents, on destruction.
 */
#include "support/TempDir.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace brisvane::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id, a counter shared by all TempDirs and a random part keep names apart. A taken
    // name is retried, up to 100 times.
    std::string name = "brisvane-test-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(rd() % 1000000);
    std::error_code ec;
    if (std::filesystem::create_directory(base / name, ec)) {
      m_path = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace brisvane::test
