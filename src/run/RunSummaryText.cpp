/*
 * Builds the Japanese end-of-run texts from a RunSummary. ItemCountsText is shared by the command
 * line's SummaryLine and the window's ProducedLine, so both state the item counts identically.
 */
#include "run/RunSummaryText.h"

#include "export/RunLog.h"
#include "platform/PathText.h"

namespace brisvane {

std::string ItemCountsText(const RunSummary& s) {
  return "取得できなかった商品 " + std::to_string(s.items.skipped) + "件、削除済みの商品 " +
         std::to_string(s.items.gone) + "件、保存できなかった画像 " +
         std::to_string(s.items.failedPhotos) + "枚";
}

std::string ReplacedCharactersText(std::size_t replaced) {
  return "「?」に置き換えた文字 " + std::to_string(replaced) + "字";
}

std::string SummaryLine(const RunSummary& s, const std::filesystem::path& outputFile,
                        const std::string& note, bool cancelled) {
  // The retries shown add request retries and photo retries; note goes inside the parentheses, and
  // the cancelled line follows the closing "。".
  return PathToUtf8(outputFile) + " に " + std::to_string(s.rows) + "件 出力しました（リクエスト " +
         std::to_string(s.requests.requests) + "回、再試行 " +
         std::to_string(s.requests.retries + s.items.photoRetries) + "回、" + ItemCountsText(s) +
         "、応答なし " + std::to_string(s.requests.noAnswer) + "回、HTTPエラー " +
         std::to_string(s.requests.httpErrors) + "回" + note + "）。" +
         (cancelled ? std::string(kCancelledLine) : std::string());
}

namespace messages {

std::string ProducedLine(const RunSummary& s, CsvEncoding encoding, const std::string& file,
                         const std::string& note) {
  std::string line = std::to_string(s.rows) + "件を保存しました（画像 " +
                     std::to_string(s.items.savedPhotos) + "枚、" + ItemCountsText(s);
  // Replaced characters are reported only for code page 932 files; for example, 2 rows, 1 photo,
  // and no failures give "2件を保存しました（画像 1枚、…）: file".
  if (encoding == CsvEncoding::Cp932) line += "、" + ReplacedCharactersText(s.replaced);
  return line + note + "）: " + file;
}

}  // namespace messages

}  // namespace brisvane
