// `brisvane-cli to-xlsx`: an existing CSV file of this program as a workbook,
// and the workbook `collect --xlsx` writes at the end of a run.
#include "cli/WorkbookCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "run/OutputFileRules.h"
#include "export/WorkbookWriter.h"
#include "platform/PathText.h"

namespace brisvane::cli {
namespace {

// These fields are the targets CLI11 writes FILE, --out and --sheet into during parsing. An empty
// out means the workbook name is derived from the CSV name.
struct ToXlsxOptions {
  std::string csv;
  std::string out;
  std::string sheet;
};

int ToXlsx(const ToXlsxOptions& options) {
  const std::filesystem::path csv = PathFromUtf8(options.csv);
  const std::filesystem::path xlsx =
      options.out.empty() ? WorkbookPathFor(csv) : PathFromUtf8(options.out);
  // The output pair is checked before anything is written. A refusal prints its own message and
  // ends with the usage exit code.
  if (auto refusal = WorkbookOutputRefusal("brisvane-cli to-xlsx", csv, xlsx)) {
    std::cerr << *refusal << "\n";
    return kExitUsage;
  }
  const Result<WorkbookWritten> outcome =
      WriteWorkbookReporting("brisvane-cli to-xlsx", csv, xlsx, options.sheet);
  // WriteWorkbookReporting has already printed the failure, so only the exit code is left to
  // return here.
  if (!outcome) return kExitUsage;
  std::cerr << PathToUtf8(xlsx) << " に書き出しました";
  if (outcome->cutCells > 0) {
    std::cerr << "（Excelのセルに収まらず「…」で切った値 " << outcome->cutCells << "件）";
  }
  std::cerr << "\n";
  return 0;
}

}  // namespace

Result<WorkbookWritten> WriteWorkbookReporting(std::string_view who,
                                               const std::filesystem::path& csv,
                                               const std::filesystem::path& xlsx,
                                               std::string_view sheetLabel) {
  Result<WorkbookWritten> outcome = WriteWorkbookFromCsv(csv, xlsx, sheetLabel);
  // Only a failure is reported here. On success the caller prints its own line, as ToXlsx does.
  if (!outcome) ReportWorkbookOutcome(who, csv, xlsx, outcome.Error());
  return outcome;
}

bool ReportWorkbookOutcome(std::string_view who, const std::filesystem::path& csv,
                           const std::filesystem::path& xlsx, const Outcome& outcome) {
  if (!outcome) {
    std::cerr << who << ": " << PathToUtf8(xlsx) << " を書けませんでした（" << PathToUtf8(csv)
              << ": " << outcome.Cause() << "）\n";
  }
  // The result repeats the outcome, so a caller can both report and branch in one call.
  return outcome.Ok();
}

std::vector<Command> AddWorkbookCommands(CLI::App& main) {
  CLI::App* app =
      AddCommand(main, "to-xlsx", "このプログラムが書いたCSVファイルをExcelブックにします");
  // CLI11 keeps references to these fields and fills them when main parses, after this function
  // returns. The shared pointer captured by the run lambda keeps them alive until the command
  // runs.
  auto options = std::make_shared<ToXlsxOptions>();
  app->add_option("FILE", options->csv, "CSVファイル（コードページ932かUTF-8）")->required();
  app->add_option("--out", options->out, "書き出すブック")
      ->type_name("FILE.xlsx")
      ->default_str("FILE の拡張子を .xlsx にした名前");
  app->add_option("--sheet", options->sheet, "シートの名前")
      ->type_name("NAME")
      ->default_str("商品一覧");
  app->footer(
      "価格、いいね、コメント、評価は数値、二つのページアドレスはリンクになり、ほかのセルは"
      "書かれたままの文字列です。終了コード: 0 書き出した、2 拒否した。");
  // The run lambda reads the options only when called, so it sees the parsed values.
  return {{app, [options] { return ToXlsx(*options); }}};
}

}  // namespace brisvane::cli
