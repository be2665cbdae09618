/*
 * Reads a file the user named through detail::InputHandle in two passes. The first pass takes at
 * most kInputHeadBytes, or maxBytes+1 when that is smaller, for the caller's head check. The
 * second pass reads the rest in 1 MiB chunks and never holds more than maxBytes+1 bytes. Every
 * refusal clears the bytes and keeps the handle's system text. ReadInputHead stops after count
 * bytes.
 */
#include "platform/InputFile.h"

#include <algorithm>

namespace brisvane {

InputRead ReadInputFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                        const std::function<bool(std::string_view head)>& headFits) {
  InputRead result;
  detail::InputHandle file(path);
  const auto fail = [&](InputProblem problem) {
    result.bytes.clear();
    result.problem = problem;
    result.systemText = file.SystemText();
    return result;
  };
  if (file.Problem() != InputProblem::None) return fail(file.Problem());

  // The head first: a large file of another program is refused by its first
  // line, not after reading it whole.
  const std::size_t head =
      static_cast<std::size_t>(std::min<std::uint64_t>(kInputHeadBytes, maxBytes + 1));
  // ReadSome may deliver less than asked, so it loops until the head is full or a read adds
  // nothing (the end of the file).
  while (result.bytes.size() < head) {
    const std::size_t before = result.bytes.size();
    if (!file.ReadSome(result.bytes, head - before)) return fail(InputProblem::Unreadable);
    if (result.bytes.size() == before) break;  // the end
  }
  if (headFits && !headFits(result.bytes)) return fail(InputProblem::NotOurs);
  // Size() can be 0 for special files, so the bytes already read are checked against the limit
  // too.
  if (file.Size() > maxBytes || result.bytes.size() > maxBytes) return fail(InputProblem::TooLarge);

  // The rest, never past the limit: a file that grows meanwhile (or reports
  // no size) is cut off there and refused.
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t before = result.bytes.size();
    // The room stops one byte past the limit, so a single extra byte proves the file too large.
    // With maxBytes 10 and 8 bytes read, the room is 3, and reading all 3 makes 11, which is
    // TooLarge.
    const std::size_t room = static_cast<std::size_t>(maxBytes + 1 - before);
    if (!file.ReadSome(result.bytes, std::min(kChunk, room))) return fail(InputProblem::Unreadable);
    if (result.bytes.size() > maxBytes) return fail(InputProblem::TooLarge);
    if (result.bytes.size() == before) break;
  }
  return result;
}

InputRead ReadInputHead(const std::filesystem::path& path, std::size_t count) {
  InputRead result;
  detail::InputHandle file(path);
  if (file.Problem() == InputProblem::None) {
    while (result.bytes.size() < count) {
      const std::size_t before = result.bytes.size();
      if (!file.ReadSome(result.bytes, count - before)) {
        result.bytes.clear();
        result.problem = InputProblem::Unreadable;
        break;
      }
      if (result.bytes.size() == before) break;
    }
  } else {
    result.problem = file.Problem();
  }
  // Set on every path, so a read error's text from the system reaches the caller.
  result.systemText = file.SystemText();
  return result;
}

std::string InputProblemText(InputProblem problem) {
  switch (problem) {
    case InputProblem::None:
      return {};
    case InputProblem::Missing:
      return "ファイルが見つかりません";
    case InputProblem::NotAFile:
      return "通常のファイルではありません（フォルダ、デバイスなど）";
    case InputProblem::TooLarge:
      return "ファイルが大きすぎます";
    case InputProblem::NotOurs:
      return "このプログラムが読める形式のファイルではありません";
    case InputProblem::Unreadable:
      return "ファイルを読めません";
  }
  return {};
}

}  // namespace brisvane
