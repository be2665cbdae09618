#pragma once
// Expected code page 932 bytes for assertions, made with iconv directly so a
// test never derives its expectation from the code it checks. Every
// character of the text must exist in code page 932.
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace brisvane::test {

inline std::string IconvCp932(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  std::size_t srcLeft = utf8.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || srcLeft != 0) {
    throw std::runtime_error("expected text holds a character outside code page 932");
  }
  out.resize(out.size() - dstLeft);
  return out;
}

// 45 fields in double quotes, comma-separated, CR LF.
template <typename Fields>
std::string QuotedLineUtf8(const Fields& fields) {
  std::string line;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) line += ",";
    first = false;
    line += "\"" + std::string(f) + "\"";
  }
  return line + "\r\n";
}

}  // namespace brisvane::test
