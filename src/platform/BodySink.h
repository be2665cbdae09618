#pragma once
// The body of an answer on its way into the target file, the same for every
// HTTP backend: the file is created (or truncated) only once the body begins
// (or, for an empty body, once the answer ended); the body is written in
// chunks of 1000 bytes, and with the zero-byte rule a zero byte ends what is
// written of its chunk (the rest of that chunk is dropped). A body over the
// limit is refused while it arrives. In new-file-only mode the file is made
// only when nothing (not even a link) is at its name yet.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/LockedFile.h"

namespace brisvane {

class BodySink {
 public:
  // limit 0: no limit.
  BodySink(std::filesystem::path target, bool zeroByteRule, std::uint64_t limit = 0,
           bool newFileOnly = false)
      : m_target(std::move(target)),
        m_zeroByteRule(zeroByteRule),
        m_limit(limit),
        m_newFileOnly(newFileOnly) {}

  // Creates or truncates the file (once); in new-file-only mode creates it,
  // failing with EEXIST when something is at the name.
  void Open();
  // Writes out what the file buffer holds; false when the file did not take
  // every byte (a full disk often shows only here).
  bool Finish();
  // False ends the transfer: the body passed the limit, or the file cannot
  // be made or written.
  bool Consume(const char* data, std::size_t size);
  bool Opened() const { return m_opened; }
  bool TooLarge() const { return m_tooLarge; }
  bool WriteFailed() const { return m_writeFailed; }
  // With WriteFailed: the C runtime's error number (errno) of the failure.
  int WriteError() const { return m_writeError; }

 private:
  bool Write(const char* data, std::size_t size);
  void Failed();
  void Failed(int error);
  bool IsOpen() const { return m_file.is_open() || m_newFile.IsOpen(); }

  std::filesystem::path m_target;
  std::ofstream m_file;
  LockedFile m_newFile;  // instead of m_file in new-file-only mode
  bool m_zeroByteRule;
  std::uint64_t m_limit;
  bool m_newFileOnly;
  std::uint64_t m_received = 0;
  bool m_opened = false;
  bool m_tooLarge = false;
  bool m_writeFailed = false;
  int m_writeError = 0;
  std::size_t m_chunkFill = 0;
  bool m_zeroInChunk = false;
};

}  // namespace brisvane
