/*
 * Turns CLI11 parse errors into short Japanese messages by switching on the error's class name and
 * picking details out of its English text. OptionIn finds the option, NumberAfter a count, and
 * Named puts the option in front when one was found; messages that match no known pattern keep a
 * general wording.
 */
#include "cli/UsageErrors.h"

#include <CLI/CLI.hpp>

#include <regex>

namespace brisvane::cli {
namespace {

// The option an error names ("--count"), or empty.
std::string OptionIn(const std::string& message) {
  // The option must start the message or follow whitespace or "[", so "[--count]" gives --count
  // while a hyphen inside a word such as "read-only" is skipped.
  static const std::regex option(R"((^|[\s\[])(--?[A-Za-z0-9][A-Za-z0-9_-]*))");
  std::smatch match;
  return std::regex_search(message, match, option) ? match[2].str() : std::string();
}

// A number CLI11 put after `word` in its message.
std::string NumberAfter(const std::string& message, const std::string& word) {
  const std::size_t at = message.find(word);
  if (at == std::string::npos) return {};
  std::size_t start = at + word.size();
  std::size_t end = start;
  while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
  return message.substr(start, end - start);
}

std::string Named(const std::string& option, const std::string& text) {
  return option.empty() ? text : option + ": " + text;
}

}  // namespace

std::string UsageErrorText(const CLI::Error& error) {
  std::string message = error.what();
  const std::string name = error.get_name();
  const std::string option = OptionIn(message);
  if (name == "ValidationError") {
    // "--count: <reason>": the reasons are this program's own (ValueChecks).
    return message;
  }
  if (name == "RequiredError") {
    // "--out is required", "FILE is required": an option or an argument.
    if (message.ends_with(" is required"))
      return message.substr(0, message.size() - 12) + " を指定してください";
    return "必要なオプションが指定されていません";
  }
  if (name == "ArgumentMismatch") {
    if (message.find("At Most") != std::string::npos) {
      const std::string received = NumberAfter(message, "but received ");
      return Named(option, "一度だけ指定できます（" + received + "回指定されました）");
    }
    if (message.find("disallowed flag override") != std::string::npos) {
      return Named(option, "値をとらないオプションです");
    }
    return Named(option, "値がありません");
  }
  if (name == "ConversionError") {
    if (message.find("for a flag") != std::string::npos ||
        message.find("true/false") != std::string::npos) {
      return Named(option, "値をとらないオプションです");
    }
    // "The value X is not an allowed value for --name": the name comes last.
    const std::size_t at = message.rfind(" for ");
    const std::string last = at == std::string::npos ? option : message.substr(at + 5);
    return Named(last, "この値は使えません");
  }
  if (name == "ExtrasError") return "余分な引数があります";
  if (name == "ExcludesError") return Named(option, "一緒に指定できないオプションがあります");
  if (name == "RequiresError") return Named(option, "ほかのオプションと一緒に指定してください");
  // Any other error class keeps CLI11's own text in brackets, so nothing is lost.
  return "コマンドラインを読めませんでした（" + message + "）";
}

std::string UnknownOptionText(const std::string& word, const std::string& nearest) {
  const std::string text = "「" + word + "」というオプションはありません";
  return nearest.empty() ? text : text + "。" + nearest + " のことですか？";
}

std::string UnexpectedArgumentText(const std::string& word) {
  return "余分な引数「" + word + "」があります";
}

std::string UnknownCommandText(const std::string& word) {
  return "「" + word + "」というコマンドはありません";
}

}  // namespace brisvane::cli
