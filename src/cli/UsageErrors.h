#pragma once
// Usage errors in the words of the command line's other messages: Japanese,
// naming the option. CLI11's own messages are mapped here, by kind.
#include <string>

namespace CLI {
class Error;
}

namespace brisvane::cli {

// The text for an error CLI11 raised while reading the command line.
std::string UsageErrorText(const CLI::Error& error);

// nearest: the option the word was likely meant as, or empty.
std::string UnknownOptionText(const std::string& word, const std::string& nearest = {});
std::string UnexpectedArgumentText(const std::string& word);
std::string UnknownCommandText(const std::string& word);

}  // namespace brisvane::cli
