#include "platform/BodySink.h"

#include <algorithm>
#include <cstring>

namespace brisvane {
namespace {
constexpr std::size_t kChunkBytes = 1000;
}

void BodySink::Open() {
  if (m_opened) return;
  m_opened = true;
  m_file.open(m_target, std::ios::binary | std::ios::trunc);
}

void BodySink::Write(const char* data, std::size_t size) {
  if (m_file && size > 0) m_file.write(data, static_cast<std::streamsize>(size));
}

void BodySink::Consume(const char* data, std::size_t size) {
  Open();
  if (!m_zeroByteRule) {
    Write(data, size);
    return;
  }
  std::size_t i = 0;
  while (i < size) {
    const std::size_t take = std::min(kChunkBytes - m_chunkFill, size - i);
    if (!m_zeroInChunk) {
      const char* start = data + i;
      const void* zero = std::memchr(start, '\0', take);
      Write(start, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : take);
      if (zero) m_zeroInChunk = true;
    }
    i += take;
    m_chunkFill += take;
    if (m_chunkFill == kChunkBytes) {
      m_chunkFill = 0;
      m_zeroInChunk = false;
    }
  }
}

}  // namespace brisvane
