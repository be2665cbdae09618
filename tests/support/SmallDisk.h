#pragma once
// A disk that fills up: a tmpfs of a few kilobytes mounted on a fresh folder
// for as long as the owner lives. Mounting needs root; without it Mounted()
// is false and the test says it was skipped.
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace brisvane::test {

class SmallDisk {
 public:
  SmallDisk(std::filesystem::path folder, std::size_t kilobytes) : m_folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::string size = "size=" + std::to_string(kilobytes) + "k,mode=0700";
    m_mounted = ::mount("brisvane-test", m_folder.c_str(), "tmpfs",
                        MS_NOSUID | MS_NODEV | MS_NOEXEC, size.c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  // Mounted again read-only (root writes into any folder, but not there).
  bool MakeReadOnly() {
    return m_mounted &&
           ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }

 private:
  std::filesystem::path m_folder;
  bool m_mounted = false;
};

}  // namespace brisvane::test
