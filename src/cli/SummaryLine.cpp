#include "cli/SummaryLine.h"

namespace brisvane::cli {

std::string SummaryLine(const RunSummary& s, const std::filesystem::path& outputFile) {
  return outputFile.string() + " に " + std::to_string(s.rows) + "件 出力しました（リクエスト " +
         std::to_string(s.requests.requests) + "回、応答なし " + std::to_string(s.requests.noAnswer) +
         "回、HTTPエラー " + std::to_string(s.requests.httpErrors) + "回）";
}

}  // namespace brisvane::cli
