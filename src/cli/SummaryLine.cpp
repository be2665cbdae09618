/*
 * Builds collect's closing line by joining the output path with the summary's counts. The retry
 * figure adds request retries to photo retries, note goes in before the closing bracket, and
 * kCancelledLine is added after the full stop only for a cancelled run.
 */
#include "cli/SummaryLine.h"

#include "export/RunLog.h"
#include "platform/PathText.h"

namespace brisvane::cli {

std::string SummaryLine(const RunSummary& s, const std::filesystem::path& outputFile,
                        const std::string& note, bool cancelled) {
  return PathToUtf8(outputFile) + " に " + std::to_string(s.rows) + "件 出力しました（リクエスト " +
         std::to_string(s.requests.requests) + "回、再試行 " +
         std::to_string(s.requests.retries + s.items.photoRetries) + "回、取得できなかった商品 " +
         std::to_string(s.items.skipped) + "件、削除済みの商品 " + std::to_string(s.items.gone) +
         "件、保存できなかった画像 " + std::to_string(s.items.failedPhotos) + "枚、応答なし " +
         std::to_string(s.requests.noAnswer) + "回、HTTPエラー " +
         std::to_string(s.requests.httpErrors) + "回" + note + "）。" +
         (cancelled ? std::string(kCancelledLine) : std::string());
}

}  // namespace brisvane::cli
