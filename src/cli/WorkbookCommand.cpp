// `brisvane-cli to-xlsx`: an existing CSV file of this program as a workbook,
// and the workbook `collect --xlsx` writes at the end of a run.
#include "cli/WorkbookCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/OutputFileRules.h"
#include "export/WorkbookWriter.h"
#include "platform/PathText.h"

namespace brisvane::cli {
namespace {

struct ToXlsxOptions {
  std::string csv;
  std::string out;
  std::string sheet;
};

int ToXlsx(const ToXlsxOptions& options) {
  const std::filesystem::path csv = PathFromUtf8(options.csv);
  const std::filesystem::path xlsx =
      options.out.empty() ? WorkbookPathFor(csv) : PathFromUtf8(options.out);
  if (auto refusal = WorkbookOutputRefusal("brisvane-cli to-xlsx", csv, xlsx)) {
    std::cerr << *refusal << "\n";
    return kExitUsage;
  }
  const WorkbookOutcome outcome = WriteWorkbookReporting("brisvane-cli to-xlsx", csv, xlsx, options.sheet);
  if (!outcome.written) return kExitUsage;
  std::cerr << PathToUtf8(xlsx) << " に書き出しました";
  if (outcome.cutCells > 0) {
    std::cerr << "（Excelのセルに収まらず「…」で切った値 " << outcome.cutCells << "件）";
  }
  std::cerr << "\n";
  return 0;
}

}  // namespace

WorkbookOutcome WriteWorkbookReporting(std::string_view who, const std::filesystem::path& csv,
                            const std::filesystem::path& xlsx, std::string_view sheetLabel) {
  const WorkbookOutcome outcome = WriteWorkbookFromCsv(csv, xlsx, sheetLabel);
  if (!outcome.written) {
    std::cerr << who << ": " << PathToUtf8(xlsx) << " を書けませんでした（" << PathToUtf8(csv)
              << ": " << outcome.cause << "）\n";
  }
  return outcome;
}

std::vector<Command> AddWorkbookCommands(CLI::App& main) {
  CLI::App* app =
      AddCommand(main, "to-xlsx", "an existing CSV file of this program as an Excel workbook");
  auto options = std::make_shared<ToXlsxOptions>();
  app->add_option("FILE", options->csv, "the CSV file (code page 932 or UTF-8)")->required();
  app->add_option("--out", options->out, "the workbook [default: FILE with .xlsx]");
  app->add_option("--sheet", options->sheet, "the sheet's name [default: 商品一覧]");
  app->footer(
      "Prices, likes, comments and ratings become numbers, the two page addresses links;\n"
      "every other cell stays text as written. Exit codes: 0 written, 2 refused.");
  return {{app, [options] { return ToXlsx(*options); }}};
}

}  // namespace brisvane::cli
