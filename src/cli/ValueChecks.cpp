/*
 * Checks command-line values against the limits of the window's boxes and lists. Each check
 * returns a Japanese reason when it refuses a value and nothing when it accepts it. The Check
 * functions work on plain text, and the Validator factories wrap them through MakeValidator so
 * CLI11 runs them on an option's value. BoxLength decodes UTF-8 itself so that a text box's limit
 * is counted in UTF-16 units. The number checks bound the digit count before converting, so no
 * conversion can overflow.
 */
#include "cli/ValueChecks.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>

namespace brisvane::cli {
namespace {

// Every refusal quotes the refused value inside Japanese corner brackets.
std::string Quoted(std::string_view text) { return "「" + std::string(text) + "」"; }

bool AllDigits(std::string_view text) {
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  // Empty text counts as all digits. CheckWholeNumber and CheckPosition refuse empty text
  // themselves, while CheckDigits lets it through.
  return true;
}

// UTF-16 length of a UTF-8 text; nothing when the bytes are not UTF-8 or hold
// a control character.
std::optional<std::size_t> BoxLength(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Bytes below 0x80 keep extra at 0 and count as one unit. The lead 0x80–0xC1 (lone
    // continuation bytes and overlong two-byte leads) and 0xF5 and above are refused.
    const auto lead = static_cast<unsigned char>(text[i]);
    // Continuation bytes after the lead byte, and the lead byte's bits.
    std::size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    // The mask keeps the payload bits of the lead byte. For "é" (C3 A9), extra is 1 and the mask
    // 0x7F>>2 = 0x1F keeps 0x03. Then (0x03<<6)|0x29 gives 0xE9, which is one unit.
    std::uint32_t code = extra == 0 ? lead : lead & (0x7Fu >> (extra + 1));
    for (std::size_t k = 1; k <= extra; ++k) {
      // This catches a sequence cut off by the end of the text.
      if (i + k >= text.size()) return std::nullopt;
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    // This refuses C0 controls, DEL and C1 controls, so tabs and newlines are refused as well.
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return std::nullopt;
    // Code points above U+FFFF take a surrogate pair in UTF-16, so a four-byte emoji counts as 2.
    units += code >= 0x10000 ? 2 : 1;
    i += extra + 1;
  }
  return units;
}

CLI::Validator MakeValidator(std::function<std::optional<std::string>(const std::string&)> check) {
  // CLI11 treats an empty string from the validator as acceptance and any other text as the error
  // message. A check that returned an empty reason would therefore accept. The second argument
  // leaves the validator's description empty.
  return CLI::Validator([check = std::move(check)](
                            std::string& value) { return check(value).value_or(std::string()); },
                        std::string());
}

}  // namespace

std::optional<std::string> CheckWholeNumber(std::string_view text, int min, int max) {
  const std::string reason = Quoted(text) + "は" + std::to_string(min) + "から" +
                             std::to_string(max) + "までの整数ではありません";
  // More digits than the largest value are never in range (and never overflow).
  if (text.empty() || !AllDigits(text) || text.size() > std::to_string(max).size()) return reason;
  const long value = std::stol(std::string(text));
  if (value < min || value > max) return reason;
  return std::nullopt;
}

std::optional<std::string> CheckChoiceName(std::string_view text,
                                           const std::vector<std::string>& names) {
  // The match is exact and case-sensitive against the listed names.
  if (std::find(names.begin(), names.end(), text) != names.end()) return std::nullopt;
  return Quoted(text) + "は" + names.front() + "から" + names.back() + "までの整数ではありません";
}

std::optional<std::string> CheckPosition(std::string_view text) {
  // Six digits reach beyond any list of the window; more could overflow.
  if (!text.empty() && AllDigits(text) && text.size() <= 6) return std::nullopt;
  return Quoted(text) + "は位置（0からの整数）ではありません";
}

std::optional<std::string> CheckDigits(std::string_view text, std::size_t maxDigits) {
  // Empty text passes here, since AllDigits accepts it.
  if (AllDigits(text) && text.size() <= maxDigits) return std::nullopt;
  return Quoted(text) + "は" + std::to_string(maxDigits) + "桁までの数字（0-9）ではありません";
}

std::optional<std::string> CheckBoxText(std::string_view text, std::size_t maxLength) {
  auto length = BoxLength(text);
  if (!length) return std::string("制御文字か、UTF-8 でないバイトが含まれています");
  // With maxLength 20, a text of 21 UTF-16 units is refused as "20文字を超えています".
  if (*length > maxLength) return std::to_string(maxLength) + "文字を超えています";
  return std::nullopt;
}

std::optional<std::string> CheckListPosition(int position, std::size_t size,
                                             std::string_view list) {
  // A negative position fails the first test before the cast, so the cast never wraps a negative
  // into a huge size.
  if (position >= 0 && static_cast<std::size_t>(position) < size) return std::nullopt;
  std::string reason = std::to_string(position) + "は" + std::string(list) + "の位置ではありません";
  if (size == 0) return reason + "（一覧は空です）";
  // For size 3 and position 5, the reason ends "（0〜2）". Size 0 is handled above because size - 1
  // would wrap.
  return reason + "（0〜" + std::to_string(size - 1) + "）";
}

CLI::Validator WholeNumber(int min, int max) {
  // The limits are captured by value, so the validator stays usable after this call returns.
  return MakeValidator([min, max](const std::string& v) { return CheckWholeNumber(v, min, max); });
}

CLI::Validator ChoiceName(std::vector<std::string> names) {
  return MakeValidator(
      [names = std::move(names)](const std::string& v) { return CheckChoiceName(v, names); });
}

CLI::Validator NotEmpty() {
  return MakeValidator([](const std::string& v) -> std::optional<std::string> {
    if (v.empty()) return std::string("値が空です");
    return std::nullopt;
  });
}

CLI::Validator Digits(std::size_t maxDigits) {
  return MakeValidator([maxDigits](const std::string& v) { return CheckDigits(v, maxDigits); });
}

CLI::Validator BoxText(std::size_t maxLength) {
  return MakeValidator([maxLength](const std::string& v) { return CheckBoxText(v, maxLength); });
}

}  // namespace brisvane::cli
