#include "platform/ProfileFile.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/InputFile.h"

namespace brisvane {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path, bool& exists) {
  std::vector<std::string> lines;
  // Anything but a regular file of a sane size reads as no file: a FIFO or
  // a device must never hang or flood the program (Problem() names it).
  const InputRead file = ReadInputFile(path, ProfileFile::kMaxFileBytes);
  exists = file.Ok();
  std::istringstream in(file.bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Editors on Windows like to start a UTF-8 file with a byte-order mark.
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    lines.push_back(line);
  }
  return lines;
}

// "[name]" -> name; nullopt for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1))};
}

}  // namespace

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  bool exists = false;
  auto lines = ReadLines(m_path, exists);
  bool inSection = false;
  for (const auto& line : lines) {
    if (auto name = SectionName(line)) {
      inSection = EqualNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    auto kv = ParseKeyLine(line);
    if (!kv || !EqualNoCase(kv->key, key)) continue;
    std::string_view v = kv->value;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.size() > kMaxValueBytes) v = v.substr(0, kMaxValueBytes);
    return std::string(v);
  }
  return std::nullopt;
}

std::string ProfileFile::Read(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
  return Find(section, key).value_or(std::string(fallback));
}

std::optional<InputProblem> ProfileFile::Problem() const {
  const InputRead file = ReadInputFile(m_path, kMaxFileBytes);
  if (file.Ok() || file.problem == InputProblem::Missing) return std::nullopt;
  return file.problem;
}

bool ProfileFile::HasSection(std::string_view section) const {
  bool exists = false;
  for (const auto& line : ReadLines(m_path, exists)) {
    if (auto name = SectionName(line); name && EqualNoCase(*name, section)) return true;
  }
  return false;
}

int ProfileFile::ReadInt(std::string_view section, std::string_view key, int fallback) const {
  std::string text = Read(section, key, {});
  std::string_view v = TrimBlanks(text);
  int value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return fallback;
  return value;
}

bool ProfileFile::Write(std::string_view section, std::string_view key,
                        std::string_view value) const {
  // A line break would end the value and start a stray line: the value ends
  // at its first one, as a single-line box keeps it.
  value = value.substr(0, value.find_first_of("\r\n"));
  if (section.find_first_of("\r\n]") != std::string_view::npos ||
      key.find_first_of("\r\n=") != std::string_view::npos) {
    return false;  // no line of the file could hold it
  }
  // A file that cannot be read is never replaced by one without its lines.
  if (Problem()) return false;
  bool exists = false;
  auto lines = ReadLines(m_path, exists);
  std::string newLine = std::string(key) + "=" + std::string(value);

  std::optional<std::size_t> sectionStart;  // index of the [section] line
  std::size_t sectionEnd = lines.size();    // one past its last key line
  bool replaced = false;
  for (std::size_t i = 0; i < lines.size() && !replaced; ++i) {
    if (auto name = SectionName(lines[i])) {
      if (sectionStart) {
        sectionEnd = i;
        break;
      }
      if (EqualNoCase(*name, section)) sectionStart = i;
      continue;
    }
    if (!sectionStart) continue;
    if (auto kv = ParseKeyLine(lines[i]); kv && EqualNoCase(kv->key, key)) {
      lines[i] = newLine;
      replaced = true;
    }
  }
  if (!replaced) {
    if (sectionStart) {
      // Append after the section's last non-blank line.
      std::size_t at = sectionEnd;
      while (at > *sectionStart + 1 && TrimBlanks(lines[at - 1]).empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), newLine);
    } else {
      std::string header(1, '[');
      header.append(section).push_back(']');
      lines.push_back(std::move(header));
      lines.push_back(newLine);
    }
  }

  std::ostringstream text;
  for (const auto& line : lines) text << line << "\r\n";
  // Write beside the target and rename, so a crash never leaves half a file.
  auto tmp = m_path;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text.str();
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, m_path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace brisvane
