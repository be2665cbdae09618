#pragma once
// The body of an answer on its way into the target file, the same for every
// HTTP backend: the file is created (or truncated) only once the server has
// answered; the body is written in chunks of 1000 bytes, and with the
// zero-byte rule a zero byte ends what is written of its chunk.
#include <cstddef>
#include <filesystem>
#include <fstream>

namespace brisvane {

class BodySink {
 public:
  BodySink(std::filesystem::path target, bool zeroByteRule)
      : m_target(std::move(target)), m_zeroByteRule(zeroByteRule) {}

  // Creates or truncates the file; a target that cannot be created still
  // lets the body be read (and discarded).
  void Open();
  void Consume(const char* data, std::size_t size);
  bool Opened() const { return m_opened; }

 private:
  void Write(const char* data, std::size_t size);

  std::filesystem::path m_target;
  std::ofstream m_file;
  bool m_zeroByteRule;
  bool m_opened = false;
  std::size_t m_chunkFill = 0;
  bool m_zeroInChunk = false;
};

}  // namespace brisvane
