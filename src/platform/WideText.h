#pragma once
// UTF-8 and the UTF-16 of the Windows API (Windows edition only).
#include <string>
#include <string_view>

namespace brisvane {

// An invalid UTF-8 sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace brisvane
