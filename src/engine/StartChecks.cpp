/*
 * Checks the start form before a run and settles the values the run takes from it. RunStartChecks
 * returns the first message that refuses the start, or nothing. On the way it may rewrite the
 * form's seller ID, price order and image folder, and it fills the brand code and category list in
 * out. The file-name helpers propose a CSV name and make sure a chosen name ends in .csv.
 */
#include "engine/StartChecks.h"

#include <cstdlib>
#include <system_error>

#include "engine/Unicommon.h"

namespace brisvane {
namespace {

// A text read as a floating-point number; 0 when it is not one.
double FloatOrZero(const std::string& text) {
  if (text.empty()) return 0.0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "123abc" gives 0.
  if (end != text.c_str() + text.size()) return 0.0;
  return value;
}

int IntOrZero(std::string_view text) {
  auto v = ParseInteger(text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return 0;
  return static_cast<int>(*v);
}

}  // namespace

std::optional<std::string> NormaliseSellerId(const std::string& text) {
  std::string s = TrimCopy(text);
  // Example: an address ending in "/profile/1234567890" keeps "e/1234567890", and removing the
  // listed characters leaves "1234567890".
  if (s.compare(0, 4, "http") == 0) {
    // A profile address ends in the ID: keep its last 12 characters and drop
    // what remains of "/profile/".
    if (s.size() > 12) s = s.substr(s.size() - 12);
    for (const char* what : {"/", "f", "i", "l", "e"}) RemoveAll(s, what);
  }
  if (s.size() < 9 || s.size() > 10) return std::nullopt;
  // The result must be 9 or 10 characters long and read as a nonzero number.
  if (FloatOrZero(s) == 0.0) return std::nullopt;
  return s;
}

std::optional<std::string> RunStartChecks(StartForm& form, const BrandLookup& lookupBrand,
                                          StartValues& out) {
  out.brandCode.clear();
  if (!Trim(form.brandText).empty()) {
    // Without a lookup function the brand code stays empty, so any brand text is refused as
    // unknown.
    out.brandCode = lookupBrand ? lookupBrand(form.brandText) : std::string();
    if (out.brandCode.empty()) return std::string(messages::kBrandUnknown);
  }

  if (form.sellerMode) {
    if (Trim(form.sellerText).empty()) return std::string(messages::kSellerEmpty);
    auto id = NormaliseSellerId(form.sellerText);
    if (!id) return std::string(messages::kSellerMalformed);
    form.sellerText = *id;
  } else {
    std::string_view minText = Trim(form.priceMin);
    std::string_view maxText = Trim(form.priceMax);
    if (!minText.empty() && !maxText.empty()) {
      int min = IntOrZero(minText);
      int max = IntOrZero(maxText);
      // When both bounds are set and the lower is higher, they are swapped: 5000 and 300 become
      // 300 and 5000.
      if (min > max) {
        form.priceMin = std::to_string(max);
        form.priceMax = std::to_string(min);
      }
    }
    out.categoryNodeList.clear();
    // Every position is followed by a comma, so positions 3 and 7 give "3,7,".
    for (int position : form.checkedLeafPositions) out.categoryNodeList += std::to_string(position) + ",";
  }

  if (form.saveImages) {
    std::string dir = TrimCopy(form.imageDir);
    if (dir.empty()) return std::string(messages::kPhotoFolderEmpty);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::string(messages::kPhotoFolderMissing);
    if (dir.back() != '/') form.imageDir = dir + "/";
  }
  return std::nullopt;
}

std::string ProposedFileName(const StartForm& form) {
  std::string suffix;
  if (form.topCategory > 0 && !form.sellerMode) {
    std::string text = form.topCategoryText;
    RemoveAll(text, "/");
    suffix = "_" + text;
  }
  // Example: the top-category text "Books/Music" gives the fixed base name plus "_BooksMusic.csv";
  // seller mode or no top category adds no suffix.
  return "メルカリ商品一覧" + suffix + ".csv";
}

std::string WithCsvExtension(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  // The extension must be exactly ".csv" in any letter case: "list.CSV" is kept, "list.txt"
  // becomes "list.txt.csv" and "list" becomes "list.csv".
  if (ext.size() == 4 && FindNoCase(ext, ".csv") == 0) return path;
  return path + ".csv";
}

}  // namespace brisvane
