/*
 * Validates and normalises the start form before a run, and gives each refusal as the message the
 * user sees. RunStartChecks checks the brand first, then either the seller ID or the price range,
 * then the photo folder. It returns at the first refusal and writes the normalised seller ID,
 * swapped prices and the folder's separator back into form. The photo-folder check writes and
 * removes a probe file through FolderRefusesFiles. DataFolderRefusal, ProposedFileName and
 * WithCsvExtension handle the data folder and the CSV file name separately.
 */
#include "run/StartChecks.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "net/FileMessages.h"
#include "net/ScratchFile.h"
#include "text/TextRoutines.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

// Characters, not bytes, of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so each lead byte counts one character:
    // "あ", three bytes, counts 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Decimal digits only, and not all zeros (a number that is not 0).
bool IsNonZeroDigits(std::string_view text) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // "000" gives false and "0012" gives true.
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit) &&
         text.find_first_not_of('0') != std::string_view::npos;
}

int IntOrZero(std::string_view text) {
  auto v = ParseInteger(text);
  // An unparsable or out-of-range text reads as 0.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return 0;
  return static_cast<int>(*v);
}

}  // namespace

std::optional<FileFailure> FolderRefusesFiles(const std::filesystem::path& folder) {
  try {
    // The random token keeps CreateNew from meeting an existing file. A creation failure arrives
    // as a FileError.
    LockedFile probe = LockedFile::CreateNew(folder / (".brisvane-" + RandomToken() + ".probe"));
    // A byte too: a full disk still makes empty files.
    auto failure = probe.Append("x");
    // The probe is removed before its write result is checked, so it is not left behind in either
    // case.
    probe.RemoveAndClose();
    if (failure) {
      // The failure names the folder, not the probe file, so the message shows the folder the user
      // chose.
      failure->file = folder;
      return failure;
    }
  } catch (const FileError& e) {
    FileFailure failure = e.Failure();
    failure.file = folder;
    return failure;
  }
  return std::nullopt;
}

std::optional<std::string> NormaliseSellerId(const std::string& text) {
  std::string s = TrimCopy(text);
  if (CharacterCount(s) > kSellerTextMaxLength) return std::nullopt;
  // Trace: an address ending "profile/1234567890" keeps "e/1234567890", then the removals leave
  // "1234567890". A 9-digit ID keeps "le/123456789" and ends as "123456789". Digits hold none of
  // the removed letters.
  if (s.compare(0, 4, "http") == 0) {
    // A profile address ends in the ID: keep its last 12 characters and drop
    // what remains of "/profile/".
    if (s.size() > 12) s = s.substr(s.size() - 12);
    for (const char* what : {"/", "f", "i", "l", "e"}) RemoveAll(s, what);
  }
  if (s.size() < 9 || s.size() > 10) return std::nullopt;
  if (!IsNonZeroDigits(s)) return std::nullopt;
  return s;
}

Outcome RunStartChecks(StartForm& form, const BrandLookup& lookupBrand, StartValues& out,
                       const BrandSuggestions& suggestBrands) {
  out.brandCode.clear();
  if (!Trim(form.brandText).empty()) {
    // Without a lookup function the code is empty, so any brand text is refused as unknown.
    out.brandCode = lookupBrand ? lookupBrand(form.brandText) : std::string();
    if (out.brandCode.empty()) {
      return Failure{messages::BrandUnknown(suggestBrands ? suggestBrands(form.brandText)
                                                          : std::vector<std::string>{})};
    }
  }

  if (form.sellerMode) {
    if (Trim(form.sellerText).empty()) return Failure{messages::kSellerEmpty};
    auto id = NormaliseSellerId(form.sellerText);
    if (!id) return Failure{messages::kSellerMalformed};
    form.sellerText = *id;
  } else {
    std::string_view minText = Trim(form.priceMin);
    std::string_view maxText = Trim(form.priceMax);
    // Swaps only when both boxes hold text. For example, min "5000" and max "300" become min "300"
    // and max "5000". A non-digit box compares as 0 and, when swapped, is rewritten as a number.
    if (!minText.empty() && !maxText.empty()) {
      int min = IntOrZero(minText);
      int max = IntOrZero(maxText);
      if (min > max) {
        form.priceMin = std::to_string(max);
        form.priceMax = std::to_string(min);
      }
    }
    // In seller mode out.categoryNodes is left as the caller passed it.
    out.categoryNodes = form.checkedLeafPositions;
  }

  if (form.saveImages) {
    std::string dir = TrimCopy(form.imageDir);
    if (dir.empty()) return Failure{messages::kPhotoFolderEmpty};
    std::error_code ec;
    // The error_code form makes an unreadable path give false instead of throwing.
    if (!std::filesystem::is_directory(PathFromUtf8(dir), ec)) {
      return Failure{messages::kPhotoFolderMissing};
    }
    // A folder that takes no file (read-only, full) is named now, not after
    // every photo of the run has been downloaded in vain.
    if (auto failure = FolderRefusesFiles(PathFromUtf8(dir))) {
      return Failure{FileMessage(*failure, FileRole::PhotoFolder, FileStep::Create)};
    }
    // Photo names are appended to the folder text: it ends with a separator.
    constexpr auto kSeparator = std::filesystem::path::preferred_separator;
    // Accepts '/' as well as the platform's own separator. When the two are the same, the check
    // simply repeats.
    if (dir.back() != '/' && dir.back() != static_cast<char>(kSeparator)) {
      form.imageDir = dir + static_cast<char>(kSeparator);
    }
  }
  return {};
}

std::optional<std::string> DataFolderRefusal(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return "指定されたデータフォルダが見つかりません。\n" + PathToUtf8(root);
  }
  if (!std::filesystem::is_directory(root / "db", ec)) {
    return "指定されたデータフォルダに db フォルダがありません。\n" + PathToUtf8(root);
  }
  return std::nullopt;
}

std::string ProposedFileName(const StartForm& form) {
  std::string suffix;
  if (form.topCategory > 0 && !form.sellerMode) {
    std::string text = form.topCategoryText;
    // A '/' in the category text would be read as a folder separator in the file name.
    RemoveAll(text, "/");
    suffix = "_" + text;
  }
  return "メルカリ商品一覧" + suffix + ".csv";
}

std::string WithCsvExtension(const std::string& path) {
  std::string name = PathToUtf8(PathFromUtf8(path).filename());
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  // Only the file name is examined, so a dot in a folder name does not count. "a.CSV" is returned
  // unchanged, while "a.csvx" has a five-character extension and becomes "a.csvx.csv".
  if (ext.size() == 4 && FindNoCase(ext, ".csv") == 0) return path;
  return path + ".csv";
}

}  // namespace brisvane
