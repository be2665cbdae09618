#include "platform/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace brisvane {
namespace fs = std::filesystem;

namespace {

// The database an installed package ships, relative to the program's folder
// (/usr/bin -> /usr/share/brisvane/bv_data.db).
fs::path ShippedDatabase(const fs::path& programFolder) {
  return programFolder.parent_path() / "share" / "brisvane" / "bv_data.db";
}

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  std::error_code ec;
  return fs::temp_directory_path(ec);
}

// Copies the shipped database into place under a private name first, so a
// start that is cut short (or a second copy starting at once) never leaves
// half a database behind.
// Returns why it could not, or nothing.
std::string Seed(const fs::path& shipped, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const fs::path part = target.string() + ".seed-" + std::to_string(getpid());
  if (!ec) fs::copy_file(shipped, part, fs::copy_options::overwrite_existing, ec);
  // The shipped file is read-only for users; the copy is the user's to rebuild.
  if (!ec)
    fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
  if (!ec) fs::rename(part, target, ec);
  if (!ec) return {};
  std::error_code ignored;
  fs::remove(part, ignored);
  return "could not copy " + shipped.string() + " to " + target.string() + ": " + ec.message();
}

}  // namespace

fs::path ProgramFolder() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return exe.parent_path();
}

fs::path UserDataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    return xdg;
  }
  return HomeFolder() / ".local" / "share";
}

DataPaths DataPaths::ForProgramIn(const fs::path& programFolder, const fs::path& userDataHome) {
  DataPaths beside = Beside(programFolder);
  const fs::path shipped = ShippedDatabase(programFolder);
  std::error_code ec;
  if (fs::exists(beside.DbFolder(), ec) || !fs::is_regular_file(shipped, ec)) return beside;

  DataPaths own = Beside(userDataHome / "brisvane");
  if (!fs::exists(own.DatabaseFile(), ec)) own.seedProblem = Seed(shipped, own.DatabaseFile());
  return own;
}

}  // namespace brisvane
