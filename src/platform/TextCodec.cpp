#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace brisvane {
namespace {

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
  }
  ~IconvHandle() { iconv_close(m_cd); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Length of the UTF-8 sequence starting with lead byte c (1 for an invalid lead).
std::size_t Utf8SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Length of the code page 932 character starting with lead byte c.
std::size_t Cp932SequenceLength(unsigned char c) {
  return ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
}

std::string Convert(std::string_view in, const char* to, const char* from,
                    std::size_t (*skipLength)(unsigned char), std::size_t* replaced = nullptr) {
  // A fresh descriptor per call keeps the routine free of shared state, so it
  // may run on any thread.
  IconvHandle cd(to, from);
  std::string out;
  out.reserve(in.size() + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buf[4096];
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    std::size_t rc = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (not representable or invalid) and EINVAL (cut-off sequence):
    // one '?' for the whole character, then go on after it.
    std::size_t skip = skipLength(static_cast<unsigned char>(*src));
    if (skip > srcLeft) skip = srcLeft;
    if (skip > 1) {
      // Do not swallow bytes that are not continuation bytes of this character.
      for (std::size_t i = 1; i < skip; ++i) {
        unsigned char b = static_cast<unsigned char>(src[i]);
        bool continuation = skipLength == Utf8SequenceLength ? (b & 0xC0) == 0x80 : b >= 0x40;
        if (!continuation) {
          skip = i;
          break;
        }
      }
    }
    out.push_back('?');
    if (replaced) ++*replaced;
    src += skip;
    srcLeft -= skip;
  }
  return out;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  return Convert(utf8, "CP932", "UTF-8", Utf8SequenceLength);
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t& replaced) {
  return Convert(utf8, "CP932", "UTF-8", Utf8SequenceLength, &replaced);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert(cp932, "UTF-8", "CP932", Cp932SequenceLength);
}

}  // namespace brisvane
