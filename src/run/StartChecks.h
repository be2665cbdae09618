#pragma once
// The checks and normalisations a run must pass before it starts, shared by
// the window and the command line. Each refusal carries the message the user
// sees; normalised values are written back so the caller can show them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/FileMessages.h"
#include "platform/Outcome.h"

namespace brisvane {

namespace messages {
inline constexpr const char* kBrandUnknown =
    "入力されたブランド名では絞り込みができません。\r\n他のブランド名を入力してください。";
// The refusal of an unknown brand, with up to five brands the text is close
// to on a line of their own (「もしかして: ザ ノースフェイス（THE NORTH FACE）、…」).
inline std::string BrandUnknown(const std::vector<std::string>& candidates) {
  std::string text = kBrandUnknown;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    text += i == 0 ? "\r\nもしかして: " : "、";
    text += candidates[i];
  }
  return text;
}
inline constexpr const char* kSellerEmpty = "出品者ID項目の入力されていません。";
inline constexpr const char* kSellerMalformed = "出品者ID項目の入力が正しくありません。";
inline constexpr const char* kPhotoFolderEmpty = "商品画像の保存先が指定されていません。";
inline constexpr const char* kPhotoFolderMissing =
    "指定された商品画像保存フォルダが見つかりません。";
inline constexpr const char* kContinueQuestion =
    "選択されたファイルには取得済みの商品情報があります。\n続きから取得しますか？";
inline constexpr const char* kCannotContinue =
    "選択されたファイルは形式または文字コードが異なる為\n続きから取得できませんでした。";
inline constexpr const char* kNothingFound = "該当する商品情報は見つかりませんでした。";
inline constexpr const char* kSiteUnreachable =
    "サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。";
inline constexpr const char* kSearchFailed =
    "サイトが検索を受け付けませんでした。\r\n取得処理を中止しました。";
inline constexpr const char* kAccessRefused =
    "サイトからアクセスを拒否されました。\r\n取得処理を中止しました。";
// The line a run with skipped items adds to its end-of-run report.
inline std::string SkippedItemsLine(int skipped) {
  return "取得できなかった商品が" + std::to_string(skipped) + "件あります。";
}
inline constexpr const char* kRowsKept =
    "保存した行はファイルに残っています。同じファイルを選ぶと続きから取得できます。";
}  // namespace messages

// The form values the checks read and normalise (texts as the boxes hold them).
struct StartForm {
  std::string brandText;
  bool sellerMode = false;
  std::string sellerText;
  std::string priceMin;
  std::string priceMax;
  std::vector<int> checkedLeafPositions;  // tree positions of checked nodes without children
  bool saveImages = false;
  std::string imageDir;
  int topCategory = 0;
  std::string topCategoryText;
};

// What the checks produce besides the normalised form.
struct StartValues {
  std::string brandCode;
  std::vector<int> categoryNodes;  // the checked leaf positions (not in seller mode)
};

// The brand box's text to a brand code, empty when unknown (the reference
// database's LookupBrandCode); called only for a non-blank brand text.
using BrandLookup = std::function<std::string(const std::string& brandText)>;
// The brands an unknown brand text is close to, as the refusal names them.
using BrandSuggestions = std::function<std::vector<std::string>(const std::string& brandText)>;

// Steps up to the photo folder, in order; the first refusal (its message the
// cause), or done when the run may go on. Normalisations of earlier steps stay
// in form even when a later step refuses.
Outcome RunStartChecks(StartForm& form, const BrandLookup& lookupBrand, StartValues& out,
                       const BrandSuggestions& suggestBrands = {});

// The longest seller text: a profile address with a 10-digit ID,
// "https://jp.mercari.com/user/profile/" + ID. A longer text is refused, never
// cut (a cut address would name someone else).
inline constexpr std::size_t kSellerTextMaxLength = 46;

// A seller text (ID or profile address) to the bare ID, or nothing when it is
// malformed: longer than kSellerTextMaxLength characters, or not an ID of 9 or
// 10 decimal digits that is not all zeros.
std::optional<std::string> NormaliseSellerId(const std::string& text);

// The refusal of a data folder given by name (--data-dir) that does not
// exist or holds no db/ folder; nothing when it has one. Such a folder is
// never created: a mistyped name must not send a run to the built-in hosts.
std::optional<std::string> DataFolderRefusal(const std::filesystem::path& root);

// Creates a file of a name nobody else picks in folder, writes a byte and
// removes it; the failure when the folder would not take it.
std::optional<FileFailure> FolderRefusesFiles(const std::filesystem::path& folder);

// The file name the save dialog proposes.
std::string ProposedFileName(const StartForm& form);

// Appends ".csv" unless the name already ends in ".csv" in any letter case.
std::string WithCsvExtension(const std::string& path);

}  // namespace brisvane
