#pragma once
// Code page 932 appears at one boundary only: the bytes of the CSV file.
#include <string>
#include <string_view>

namespace brisvane {

// UTF-8 to code page 932. A character the code page cannot hold, or an invalid
// UTF-8 byte, becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);
// The same, adding to replaced the number of characters that became '?'.
std::string Utf8ToCp932(std::string_view utf8, std::size_t& replaced);

// Code page 932 to UTF-8 (reading CSV files back in tests and tools).
// An invalid byte becomes '?'.
std::string Cp932ToUtf8(std::string_view cp932);

}  // namespace brisvane
