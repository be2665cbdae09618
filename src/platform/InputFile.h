#pragma once
// Files the program reads because the user named them (a CSV file to
// continue or to skip, a settings file): only a regular file is read, never
// more than a limit, and its first bytes are checked before the rest is read.
// A folder, a device, a FIFO or a socket is refused at once: none of them may
// hang the program or feed it without end.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace brisvane {

enum class InputProblem {
  None,
  Missing,     // nothing at the path
  NotAFile,    // a folder, a device, a FIFO or a socket
  TooLarge,    // over the reader's limit
  NotOurs,     // its first bytes are not what the reader expects
  Unreadable,  // no permission, or a read error
};

struct InputRead {
  std::string bytes;  // the whole file when problem is None
  InputProblem problem = InputProblem::None;
  std::string systemText;  // the system's words, when it gave any

  bool Ok() const { return problem == InputProblem::None; }
};

// The first bytes a head check is shown (fewer when the file is shorter).
inline constexpr std::size_t kInputHeadBytes = 4096;

// Reads the file at path whole when it is a regular file of at most maxBytes
// whose first kInputHeadBytes headFits accepts (no check without headFits).
// Opening never waits for a writer.
InputRead ReadInputFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                        const std::function<bool(std::string_view head)>& headFits = {});

// Only the first bytes (at most count) of a regular file: what tells whose
// file it is. Missing, NotAFile and Unreadable as ReadInputFile.
InputRead ReadInputHead(const std::filesystem::path& path, std::size_t count = kInputHeadBytes);

// The problem in a few Japanese words, for a message that names the file.
std::string InputProblemText(InputProblem problem);

// The edition's opened file (InputFilePosix.cpp / InputFileWin32.cpp).
namespace detail {
class InputHandle {
 public:
  // Opens without waiting; problem tells why not. A file that is not a
  // regular file is closed again and NotAFile.
  explicit InputHandle(const std::filesystem::path& path);
  ~InputHandle();
  InputHandle(const InputHandle&) = delete;
  InputHandle& operator=(const InputHandle&) = delete;

  InputProblem Problem() const { return m_problem; }
  const std::string& SystemText() const { return m_systemText; }
  // The size the system reports (0 for some special files).
  std::uint64_t Size() const { return m_size; }
  // Appends up to max bytes to out; false on a read error (SystemText says why).
  bool ReadSome(std::string& out, std::size_t max);

 private:
  std::intptr_t m_handle = -1;
  InputProblem m_problem = InputProblem::None;
  std::string m_systemText;
  std::uint64_t m_size = 0;
};
}  // namespace detail

}  // namespace brisvane
