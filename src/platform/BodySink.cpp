/*
 * Streams an answer body into its target file. Consume is the entry point for each piece: it
 * counts the piece against the limit, opens the file lazily on the first piece, then writes either
 * directly or through the zero-byte filter. Every failure is recorded as an error number in the
 * object rather than thrown, and Finish flushes at the end.
 */
#include "platform/BodySink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brisvane {
namespace {
constexpr std::size_t kChunkBytes = 1000;
}

void BodySink::Open() {
  // Opens only once, so a failed open is not retried on later pieces.
  if (m_opened) return;
  m_opened = true;
  if (m_newFileOnly) {
    try {
      m_newFile = LockedFile::CreateNew(m_target, /*ownerOnly=*/false);
    } catch (const FileError& e) {
      // Something is already at the name, or the folder takes no file: nothing is written.
      Failed(e.Failure().errorNumber != 0 ? e.Failure().errorNumber : EEXIST);
    }
    return;
  }
  // errno is cleared so that Failed() reports the open's own error and not an older one.
  errno = 0;
  m_file.open(m_target, std::ios::binary | std::ios::trunc);
  if (!m_file.is_open()) Failed();
}

bool BodySink::Finish() {
  if (m_file.is_open() && !m_writeFailed) {
    errno = 0;
    // A full disk may only show as a failed flush.
    if (!m_file.flush()) Failed();
  }
  return !m_writeFailed;
}

void BodySink::Failed() {
  // A failure the library reports without a system error is still one.
  Failed(errno != 0 ? errno : EIO);
}

void BodySink::Failed(int error) {
  m_writeFailed = true;
  m_writeError = error;
}

bool BodySink::Write(const char* data, std::size_t size) {
  if (m_newFile.IsOpen()) {
    const auto failure = m_newFile.Append(std::string_view(data, size));
    if (!failure) return true;
    Failed(failure->errorNumber != 0 ? failure->errorNumber : EIO);
    return false;
  }
  errno = 0;
  if (size > 0) m_file.write(data, static_cast<std::streamsize>(size));
  if (m_file) return true;
  Failed();
  return false;
}

bool BodySink::Consume(const char* data, std::size_t size) {
  m_received += size;
  // Counts dropped bytes too. The limit is tested before Open, so a first piece that is already
  // too large never creates the file.
  if (m_limit > 0 && m_received > m_limit) {
    m_tooLarge = true;
    return false;
  }
  Open();
  if (!IsOpen()) return false;
  if (!m_zeroByteRule) return Write(data, size);
  std::size_t i = 0;
  while (i < size) {
    // A take never crosses a chunk boundary: with 900 bytes filled and 300 arriving, it takes 100
    // to close the chunk, then 200 for the next one.
    const std::size_t take = std::min(kChunkBytes - m_chunkFill, size - i);
    if (!m_zeroInChunk) {
      const char* start = data + i;
      const void* zero = std::memchr(start, '\0', take);
      const std::size_t keep =
          zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : take;
      if (keep > 0 && !Write(start, keep)) return false;
      // Once a zero is seen, the rest of this chunk is skipped until the fill reaches 1000 and the
      // flag resets.
      if (zero) m_zeroInChunk = true;
    }
    i += take;
    m_chunkFill += take;
    if (m_chunkFill == kChunkBytes) {
      m_chunkFill = 0;
      m_zeroInChunk = false;
    }
  }
  return true;
}

}  // namespace brisvane
