/*
 * Builds DatabaseError's message from a fixed header line, the database file's path as UTF-8 and a
 * Japanese sentence for the problem, keeping the problem for callers.
 */
#include "refdata/ReferenceDatabase.h"

#include "platform/PathText.h"

namespace brisvane {
namespace {

std::string CauseText(DatabaseProblem problem, const std::string& detail) {
  switch (problem) {
    case DatabaseProblem::Missing:
      return "ファイルがありません。";
    case DatabaseProblem::FolderMissing:
      return "フォルダがありません。";
    case DatabaseProblem::NoPermission:
      return "ファイルを読み書きする権限がありません。";
    case DatabaseProblem::FolderReadOnly:
      return "フォルダに書き込む権限がないため、ジャーナルファイルを作成できません。";
    case DatabaseProblem::InUse:
      return "他のプログラムが使用中です。";
    case DatabaseProblem::Broken:
      return "ファイルが壊れているか、DBファイルではありません。";
    case DatabaseProblem::NoTables:
      // The detail, when given, is appended in parentheses.
      return "必要なテーブルがありません。" + (detail.empty() ? std::string() : "(" + detail + ")");
    case DatabaseProblem::DiskFull:
      return "ディスクの空き容量が足りません。";
    case DatabaseProblem::Other:
      break;
  }
  // Other, and any value outside the listed cases, falls through to the generic text carrying the
  // detail.
  return "データベースのエラーです。(" + detail + ")";
}

}  // namespace

DatabaseError::DatabaseError(DatabaseProblem problem, const std::filesystem::path& file,
                             const std::string& detail)
    : std::runtime_error("DBファイルを使用できません。\n" + PathToUtf8(file) + "\n" +
                         CauseText(problem, detail)),
      m_problem(problem) {}

}  // namespace brisvane
