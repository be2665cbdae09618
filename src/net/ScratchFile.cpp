/*
 * Makes, names, reads back and removes per-run scratch files in a folder. InFolder first clears
 * files no process still holds, then creates a locked file under a fresh random tmp-<16 hex>.dat
 * name; the move assignment and the destructor remove the file they hold, so a scratch file lasts
 * only as long as its owner. Token recovers the random part of the name for the run's other files.
 */
#include "net/ScratchFile.h"

#include <cctype>
#include <random>

#include "text/TextRoutines.h"

namespace brisvane {
namespace {

constexpr const char* kPrefix = "tmp-";
constexpr const char* kSuffix = ".dat";

std::string FreshName() { return kPrefix + RandomToken() + kSuffix; }

}  // namespace

std::string RandomToken() {
  // Each thread has its own engine, seeded once from random_device, so concurrent calls share no
  // state.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string token;
  std::uint64_t value = random();
  // Takes the low four bits sixteen times, least significant first: 64 bits give exactly 16 hex
  // digits.
  for (int i = 0; i < 16; ++i, value >>= 4) token += digits[value & 0xF];
  return token;
}

std::string ScratchFile::Token() const {
  std::string name = Path().filename().string();
  // 24 is 4 for "tmp-" plus 16 digits plus 4 for ".dat", so substr(4, 16) is the random token;
  // "tmp.dat" passes the name test but not the size test.
  if (IsScratchFileName(name) && name.size() == 24) return name.substr(4, 16);
  // A scratch file made at a given path (tests): its name's letters and digits.
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  // Example: "my-run.dat" gives "myrundat"; a name with no letters or digits gives "run".
  return name.empty() ? std::string("run") : name;
}

bool IsScratchFileName(const std::string& name) {
  const std::string_view n = name;
  if (n == "tmp.dat") return true;
  if (n.size() != 24 || !n.starts_with(kPrefix) || !n.ends_with(kSuffix)) return false;
  // Only lowercase hex digits match, the ones RandomToken produces.
  return n.substr(4, 16).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

ScratchFile ScratchFile::InFolder(const std::filesystem::path& folder) {
  RemoveUnheldFiles(folder, IsScratchFileName);
  // A name already taken (by another run, or by a planted link) is passed over.
  for (int attempt = 0;; ++attempt) {
    try {
      return ScratchFile(LockedFile::CreateNew(folder / FreshName()));
    } catch (const FileError& e) {
      // Only an in-use name is tried again, each time with a fresh name, 16 attempts in all; any
      // other failure, or the last attempt's, is rethrown.
      if (e.Failure().problem != FileProblem::InUse || attempt == 15) throw;
    }
  }
}

ScratchFile::ScratchFile(const std::filesystem::path& path) : m_file(LockedFile::CreateNew(path)) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    // The file this object held is removed before it takes over the other's, so assignment leaves
    // no scratch file behind.
    m_file.RemoveAndClose();
    m_file = std::move(other.m_file);
  }
  return *this;
}

ScratchFile::~ScratchFile() { m_file.RemoveAndClose(); }

void ScratchFile::Clear() const { m_file.CutTo(0); }

std::vector<std::string> ScratchFile::Lines() const { return SplitLines(m_file.ReadAll()); }

std::optional<std::string> ScratchFile::FirstLine() const {
  std::string line;
  for (std::uint64_t offset = 0;;) {
    const std::string chunk = m_file.Read(offset, 4096);
    if (chunk.empty()) break;
    // Reads 4096 bytes at a time until the first CR or LF; a last line without an end is returned
    // whole at end of file.
    const auto end = chunk.find_first_of("\r\n");
    line.append(chunk, 0, end);
    if (end != std::string::npos) return line;
    offset += chunk.size();
  }
  // A file that starts with a line end returns an empty string above, not nothing; only a file
  // with no bytes reaches here empty.
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace brisvane
