#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/Cp932Overrides.h"
#include "platform/WideText.h"

namespace brisvane {
namespace {

constexpr UINT kCodePage932 = 932;

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The system's table, without best-fit guesses: a character the code page
// cannot hold becomes '?', as it does on Linux.
std::string WideToCp932(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                       nullptr, 0, "?", nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), size,
                      "?", nullptr);
  return out;
}

// One code page 932 character (one or two bytes) to UTF-16; false when the
// table has no such character.
bool DecodeOne(std::string_view bytes, std::wstring& out) {
  wchar_t wide[2];
  const int n = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), wide, 2);
  if (n <= 0) return false;
  out.append(wide, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  std::size_t replaced = 0;
  return Utf8ToCp932(utf8, replaced);
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t& replaced) {
  std::wstring wide = Utf8ToWide(utf8);
  // A character outside the BMP is one character: one '?', not one per half.
  std::wstring cleaned;
  cleaned.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (!IsSurrogate(wide[i])) {
      cleaned.push_back(wide[i]);
      continue;
    }
    cleaned.push_back(L'?');
    if (wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      ++i;
  }
  // The characters the two systems' tables disagree on are written as the
  // Linux edition writes them; the system converts the runs between them.
  std::string out;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    const std::string_view bytes = Cp932OverrideBytes(static_cast<char32_t>(cleaned[i]));
    if (bytes.empty()) continue;
    out += WideToCp932(std::wstring_view(cleaned).substr(runStart, i - runStart));
    out += bytes;
    runStart = i + 1;
  }
  out += WideToCp932(std::wstring_view(cleaned).substr(runStart));
  // '?' is never part of a two-byte character, so every '?' more than the
  // text had is a replaced character.
  const auto marks = [](std::string_view text) {
    return std::count(text.begin(), text.end(), '?');
  };
  replaced += static_cast<std::size_t>(marks(out) - marks(utf8));
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (cp932.size() > INT_MAX) return {};
  // The whole text at once when it is valid; otherwise character by
  // character, so that each invalid one becomes a single '?'.
  std::wstring wide;
  const int length = static_cast<int>(cp932.size());
  const int size = length == 0 ? 0
                               : MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS,
                                                     cp932.data(), length, nullptr, 0);
  if (size > 0) {
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), length, wide.data(),
                        size);
    return WideToUtf8(wide);
  }
  std::size_t i = 0;
  while (i < cp932.size()) {
    std::size_t take = IsLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
    if (i + take > cp932.size()) take = cp932.size() - i;
    if (DecodeOne(cp932.substr(i, take), wide)) {
      i += take;
      continue;
    }
    wide.push_back(L'?');
    // A trail byte that is no trail byte starts the next character.
    i += (take == 2 && static_cast<unsigned char>(cp932[i + 1]) < 0x40) ? 1 : take;
  }
  return WideToUtf8(wide);
}

}  // namespace brisvane
