#include "run/OutputFileRules.h"

#include <functional>
#include <system_error>
#include <utility>

#include "export/RunLog.h"
#include "export/RunReport.h"
#include "export/WorkbookWriter.h"
#include "platform/InputFile.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

// Whether two names reach one file: the same place once links and dots are
// resolved, or (both existing) the same file under two names.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return false;
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// "who: " before a message, when there is a who.
std::string Lead(std::string_view who) {
  return who.empty() ? std::string() : std::string(who) + ": ";
}

struct OwnFile {
  std::string_view what;  // 「取得結果のページ」
  std::filesystem::path path;
  std::function<bool(std::string_view head)> isOurs;
};

// The refusal for a file that is there and not ours (or no regular file).
std::optional<std::string> ForeignRefusal(std::string_view who, const OwnFile& file) {
  const InputRead head = ReadInputHead(file.path);
  if (head.problem == InputProblem::Missing) return std::nullopt;
  const std::string name = PathToUtf8(file.path);
  if (head.problem == InputProblem::NotAFile) {
    return Lead(who) + name + " は通常のファイルではない（フォルダ、デバイスなど）ため、" +
           std::string(file.what) + "を書けません";
  }
  if (head.Ok() && file.isOurs(head.bytes)) return std::nullopt;
  return Lead(who) + name + " はこのプログラムが書いた" + std::string(file.what) +
         "ではないため、上書きしません。別のファイル名を指定してください";
}

}  // namespace

std::optional<std::string> RunOutputRefusal(std::string_view who, const RunOutputFiles& files) {
  std::vector<OwnFile> own;
  if (files.report) {
    own.push_back({"取得結果のページ", *files.report, IsRunReportHead});
  }
  own.push_back({"ログ", files.log,
                 [&files](std::string_view head) { return IsRunLogHead(head, files.logLabels); }});
  if (files.workbook) own.push_back({"Excelブック", *files.workbook, IsWorkbookHead});

  // Each file against the CSV file and the files before it.
  std::vector<std::pair<std::string_view, std::filesystem::path>> taken = {
      {"CSVファイル", files.csv}};
  for (const OwnFile& file : own) {
    for (const auto& [what, path] : taken) {
      if (SameFile(file.path, path)) {
        return Lead(who) + std::string(file.what) + "の " + PathToUtf8(file.path) +
               " は、この取得の" + std::string(what) + " " + PathToUtf8(path) +
               " と同じファイルです。別のファイル名を指定してください";
      }
    }
    if (auto refusal = ForeignRefusal(who, file)) return refusal;
    taken.emplace_back(file.what, file.path);
  }
  return std::nullopt;
}

std::optional<std::string> WorkbookOutputRefusal(std::string_view who,
                                                 const std::filesystem::path& csv,
                                                 const std::filesystem::path& workbook) {
  if (SameFile(workbook, csv)) {
    return std::string(who) + ": Excelブックの " + PathToUtf8(workbook) + " は、元のCSVファイル " +
           PathToUtf8(csv) + " と同じファイルです。別のファイル名を指定してください";
  }
  return ForeignRefusal(who, {"Excelブック", workbook, IsWorkbookHead});
}

}  // namespace brisvane
