#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the owner goes out of scope.
#include <filesystem>
#include <string_view>

namespace brisvane::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

}  // namespace brisvane::test
