#pragma once
// INI-style settings file with the semantics of the classic profile-string
// calls: [section] and key=value lines, section and key names compared without
// regard to letter case, a read value at most 2047 bytes, other keys and lines
// kept on write, a new key appended at the end of its section, the file
// created on the first write. Text is UTF-8; a byte-order mark is skipped.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/InputFile.h"

namespace brisvane {

class ProfileFile {
 public:
  static constexpr std::size_t kMaxValueBytes = 2047;
  // A settings file is a few lines; a larger one is not read.
  static constexpr std::uint64_t kMaxFileBytes = 1 << 20;

  explicit ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

  const std::filesystem::path& Path() const { return m_path; }

  // The value, or fallback when the file, section or key is missing.
  std::string Read(std::string_view section, std::string_view key,
                   std::string_view fallback = {}) const;
  // The value, or nothing when the file, section or key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // Why a file that is there cannot be read (a folder, a device, a FIFO, a
  // socket, larger than kMaxFileBytes, no permission); it then reads as
  // missing and is never written. Nothing for a readable or missing file.
  std::optional<InputProblem> Problem() const;
  // Whether the file has a [section] line.
  bool HasSection(std::string_view section) const;
  // Reads a decimal integer; fallback when missing or not a number.
  int ReadInt(std::string_view section, std::string_view key, int fallback) const;

  // Returns false when the file could not be written, or the section or key
  // holds a character that would break its line. A value is written up to its
  // first line break: the file never gets a raw CR or LF inside a value.
  bool Write(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace brisvane
