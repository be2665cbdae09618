// `brisvane-cli collect`: one collection run from options, through the same
// start checks and worker as the window.
#include "cli/CollectCommand.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_set>

#include <CLI/CLI.hpp>

#include "cli/CategoryNames.h"
#include "cli/CliHost.h"
#include "cli/CollectOptions.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/OutputFileRules.h"
#include "cli/RunOutcome.h"
#include "cli/ValueChecks.h"
#include "cli/WorkbookCommand.h"
#include "run/CategoryRows.h"
#include "run/RunFiles.h"
#include "run/RunRequest.h"
#include "run/StartChecks.h"
#include "net/TokenSource.h"
#include "run/CollectionWorker.h"
#include "export/CsvFormat.h"
#include "export/CsvRows.h"
#include "export/RunLog.h"
#include "export/RunReport.h"
#include "export/WorkbookWriter.h"
#include "run/RunSummaryText.h"
#include "platform/DataPaths.h"
#include "platform/PathText.h"
#include "refdata/ReferenceDatabase.h"
#include "text/TextRoutines.h"
#include "run/ReportConditions.h"

namespace brisvane::cli {
namespace {

std::atomic<CollectionWorker*> g_worker{nullptr};
std::atomic<bool> g_interrupted{false};

void OnInterrupt() {
  // A second Ctrl-C ends the program at once: each row reaches the file in
  // one write, so the file still ends with a whole row.
  if (g_interrupted.exchange(true)) std::_Exit(kExitCancelled);
  // Only lock-free atomic operations here: the worker drops its current
  // download and item, then ends the run.
  if (CollectionWorker* worker = g_worker.load()) worker->Terminate();
}

// The summary's counts about the files: items a continued file already held,
// items of the known-items files, and characters a code page 932 file could
// not hold.
std::string OutputNote(const RunSummary& summary, const CsvFormat& format,
                       const CollectOptions& opt) {
  std::string note;
  if (opt.resume)
    note += "、続きから取得のため省いた商品 " + std::to_string(summary.alreadyWritten) + "件";
  if (!opt.skipKnown.empty())
    note += "、取得済みのため省いた商品 " + std::to_string(summary.knownSkipped) + "件";
  if (format.encoding == CsvEncoding::Cp932) {
    note += "、" + ReplacedCharactersText(summary.replaced);
  }
  return note;
}

// Cells the workbook holds cut short, in the summary and so in the log.
std::string CutCellsNote(int cells) {
  return "、Excelのセルに収まらず「…」で切った値 " + std::to_string(cells) + "件";
}

// systemText: the system's words for a file that cannot be written, if any.
int Refuse(const std::string& message, const std::string& systemText = {}) {
  std::cerr << message << "\n";
  if (!systemText.empty()) std::cerr << "collect: " << systemText << "\n";
  return kExitRefused;
}

int RunCollect(const CollectOptions& opt) {
  DataPaths paths = DataPathsFor(opt.dataDir);
  if (auto refusal = DataFolderProblem(opt.dataDir)) return Refuse(*refusal);
  ServiceConfig config;
  try {
    config = ServiceConfig::Load(paths.ServiceFile());
  } catch (const ServiceFileError& e) {
    return Refuse(e.what());
  }

  SearchConditions c;
  c.keyword = opt.keyword;
  c.priceMin = opt.priceMin;
  c.priceMax = opt.priceMax;
  c.shipping = opt.shipping;
  c.status = opt.status;
  c.order = opt.order;
  c.count = opt.count;
  c.shopProducts = !opt.noShops;
  c.knownStreak = opt.knownStreak;
  for (const ItemCondition condition : opt.conditions) Wanted(c.conditions, condition) = true;
  CsvFormat format;
  format.formulaGuard = opt.formulaGuard;

  StartForm form;
  form.brandText = opt.brand;
  form.sellerMode = opt.seller.has_value();
  form.sellerText = opt.seller.value_or("");
  form.priceMin = c.priceMin;
  form.priceMax = c.priceMax;
  form.saveImages = opt.photos.has_value();
  form.imageDir = opt.photos.value_or("");

  // The database is needed for brands and categories only.
  const bool topGiven = TrimCopy(opt.top) != "0";
  if (!opt.nodes.empty() && !topGiven)
    return Refuse("brisvane-cli collect: --node には --top が必要です");
  std::unique_ptr<ReferenceDatabase> db;
  bool needDb = !Trim(form.brandText).empty() || topGiven;
  if (needDb) {
    try {
      db = ReferenceDatabase::Open(paths.DatabaseFile());
    } catch (const DatabaseError& e) {
      return Refuse(e.what());
    }
  }
  int top = 0;
  std::vector<std::string> names;
  if (topGiven) {
    // Positions and names as the window's list and tree hold them, nothing beyond.
    names = db->TopCategoryNames();
    const CategoryChoice topChoice = TopCategoryChoice(opt.top, names);
    if (const auto* refusal = std::get_if<std::string>(&topChoice)) {
      return Refuse("brisvane-cli collect: --top: " + *refusal);
    }
    top = std::get<int>(topChoice);
    if (!opt.nodes.empty() && top == 0)
      return Refuse("brisvane-cli collect: --node には --top が必要です");
  }
  form.topCategory = top;
  if (top > 0) {
    form.topCategoryText = names[static_cast<std::size_t>(top)];
    c.tree = BuildCategoryTree(db->CategoryTreeRows(top));
    std::vector<int> nodes;
    for (const std::string& node : opt.nodes) {
      const CategoryChoice choice =
          TreeNodeChoice(node, c.tree, TrimCopy(form.topCategoryText), top);
      if (const auto* refusal = std::get_if<std::string>(&choice)) {
        return Refuse("brisvane-cli collect: --node: " + *refusal);
      }
      nodes.push_back(std::get<int>(choice));
    }
    form.checkedLeafPositions = CheckedLeafPositions(c.tree, nodes);
  }

  // Every known-items file is read before any request: one that is not ours
  // would otherwise cost the user a full run.
  std::unordered_set<std::string> knownIds;
  for (const std::string& name : opt.skipKnown) {
    // Replacing the file whose items are skipped would lose its rows.
    std::error_code ec;
    if (!opt.resume && std::filesystem::equivalent(PathFromUtf8(name),
                                                   PathFromUtf8(WithCsvExtension(opt.out)), ec)) {
      return Refuse(
          "brisvane-cli collect: --skip-known " + name +
          ": --out のファイルです。置き換えると行が失われます（--resume なら行を残して続けます）");
    }
    Result<std::unordered_set<std::string>> ids = ReadCsvFileIds(PathFromUtf8(name));
    if (!ids) return Refuse("brisvane-cli collect: --skip-known " + name + ": " + ids.Cause());
    knownIds.merge(*ids);
  }

  // The report, the log and the workbook land on no file of the run's and on
  // no file of another program.
  {
    RunOutputFiles files;
    files.csv = PathFromUtf8(WithCsvExtension(opt.out));
    files.log = RunLogPathFor(files.csv);
    if (opt.xlsx) files.workbook = WorkbookPathFor(files.csv);
    if (opt.report) files.report = PathFromUtf8(*opt.report);
    for (bool sellerMode : {false, true}) {
      SearchConditions kind;
      kind.sellerMode = sellerMode;
      files.logLabels.push_back(ReportConditions(kind, {}).front().first);
    }
    if (auto refusal = RunOutputRefusal("brisvane-cli collect", files)) return Refuse(*refusal);
  }

  StartValues values;
  BrandLookup lookup = [&db](const std::string& text) { return db->LookupBrandCode(text); };
  BrandSuggestions suggest = [&db](const std::string& text) { return BrandCandidates(*db, text); };
  if (const Outcome checked = RunStartChecks(form, lookup, values, suggest); !checked)
    return Refuse(checked.Cause());

  c.brandCode = values.brandCode;
  c.categoryNodes = values.categoryNodes;
  c.sellerMode = form.sellerMode;
  c.sellerId = form.sellerText;
  c.priceMin = form.priceMin;
  c.priceMax = form.priceMax;
  c.saveImages = form.saveImages;
  c.imageDir = form.imageDir;
  c.topCategory = top;
  c.topCategoryText = form.topCategoryText;
  c.outputPath = WithCsvExtension(opt.out);
  if (opt.dataDir.empty()) {
    // The program's own folder gets its db/ (a --data-dir never does: checked above).
    std::error_code ec;
    std::filesystem::create_directories(paths.DbFolder(), ec);
  }
  auto opening = OpenRun({c, opt.resume ? OutputStart::Continue : OutputStart::Replace,
                          ParseCsvEncoding(opt.encoding), format},
                         paths.DbFolder());
  if (!opening) return Refuse(opening.Cause(), opening.Error().systemText);
  OpenedRun& opened = *opening;
  format = opened.format;  // a continued file keeps its own encoding
  const std::unordered_set<std::string> knownBefore = opened.writtenBefore;
  if (top > 0 && db) opened.conditions.topCategoryCode = db->ReadTopCategoryCode(top);
  db.reset();

  std::unique_ptr<TokenSource> tokens = MakeTokenSource(config);

  CliHost host(StderrIsTerminal(), c.sellerMode);
  SleepPacer pacer;
  WorkerSetup setup = std::move(opened).Setup(config, *tokens, host, pacer, std::move(knownIds));
  // The workbook is made from the rows as they were before encoding.
  setup.keepRows = opt.xlsx;
  CollectionWorker worker(std::move(setup));

  {
    InterruptHandler interrupt(OnInterrupt);
    g_worker.store(&worker);
    worker.Start();
    worker.Join();
    g_worker.store(nullptr);
  }

  // The workbook follows the CSV file, also after a cancel; one that cannot
  // be written is never passed over as success. Written before the summary,
  // which counts the cells it had to cut.
  const std::filesystem::path csv = PathFromUtf8(c.outputPath);
  std::optional<Result<WorkbookWritten>> workbook;
  bool workbookFailed = false;  // the workbook or the report
  if (opt.xlsx && worker.ResultCode() != RunResult::OutputFailed) {
    workbook = WriteWorkbookOfRun(csv, WorkbookPathFor(csv), Trim(c.topCategoryText),
                                  worker.WrittenRows());
    if (!*workbook) {
      ReportWorkbookOutcome("brisvane-cli collect", csv, WorkbookPathFor(csv), workbook->Error());
      workbookFailed = true;
    }
  }

  const RunSummary& s = worker.Summary();
  const bool cancelled = g_interrupted.load();
  std::string note = OutputNote(s, format, opt);
  if (workbook && *workbook && (*workbook)->cutCells > 0)
    note += CutCellsNote((*workbook)->cutCells);
  const std::string summary = SummaryLine(s, csv, note, cancelled);
  std::cerr << summary << "\n";
  // Named once, where it would have kept something: a sentence of its own.
  if (format.encoding == CsvEncoding::Cp932 && s.replaced > 0) {
    std::cerr << "「?」に置き換えた文字は --encoding utf-8 で残せます。\n";
  }

  // The log is written whatever became of the run; one that cannot be
  // written is said, and leaves the run's result as it is.
  const std::filesystem::path log = RunLogPathFor(csv);
  const std::string workbookNote =
      workbook && *workbook ? WorkbookCp932Note(**workbook) : std::string();
  const RunLogBlock block =
      RunLogBlockOf(worker.Log(), ReportConditions(c, opt.brand),
                    workbookNote.empty() ? summary : summary + " " + workbookNote, cancelled);
  const Outcome logged = WriteRunLog(log, block, opt.resume);
  if (!logged) {
    std::cerr << "brisvane-cli collect: " << PathToUtf8(log) << " を書けませんでした（"
              << logged.Cause() << "）\n";
  } else if (!block.events.empty()) {
    std::cerr << RunLogLine(log) << "\n";
  }

  if (!worker.LayoutLine().empty()) std::cerr << worker.LayoutLine() << "\n";

  if (opt.report && worker.ResultCode() != RunResult::OutputFailed) {
    const RunReportCounts counts{s.rows, s.Known(), s.items.skipped, s.items.gone};
    const std::filesystem::path report = PathFromUtf8(*opt.report);
    const Outcome written = WriteRunReportOfCsv(
        report, PathFromUtf8(c.outputPath), ReportConditions(c, opt.brand), counts, knownBefore,
        worker.Log().Started(), c.saveImages ? PathFromUtf8(c.imageDir) : std::filesystem::path());
    if (!written) {
      std::cerr << "brisvane-cli collect: " << *opt.report << " を書けませんでした（"
                << written.Cause() << "）\n";
      workbookFailed = true;
    }
  }

  if (cancelled) return kExitCancelled;
  if (workbookFailed && worker.ResultCode() == RunResult::Rows) return kExitRefused;
  TellOutcome(worker, std::cerr);
  return ExitCodeOf(worker.ResultCode());
}

}  // namespace

std::vector<Command> AddCollectCommands(CLI::App& main) {
  CLI::App* app = AddCommand(main, "collect", "条件に合う商品を取得してCSVファイルに書きます");
  app->footer(
      "進み具合は標準エラー出力に出ます。Ctrl-C で中断します（書いた行はファイルに残ります）。\n"
      "終了コード: 0 行を書いた、1 見つからなかった、2 拒否した（使い方、値、開始時の確認、"
      "書けないファイルやブック）、3 サイトに接続できない・検索が受け付けられない（4xx や"
      "大きすぎる答え）、4 行を書いたが取得できない商品があった、5 サイトがアクセスを拒否した"
      "（401 か 403）、6 行を書いたが読めない答えがあった（サイトの作りが変わったかもしれません）、"
      "130 中断した。");
  auto options = std::make_shared<CollectOptions>();
  AddCollectOptions(*app, *options);
  // The name the window's save dialog would start with.
  const auto proposal = [options] {
    StartForm form;
    const std::string top(TrimCopy(options->top));
    const bool position = top.find_first_not_of("0123456789") == std::string::npos;
    if (!top.empty() && !position) {
      form.topCategory = 1;
      form.topCategoryText = top;
    }
    form.sellerMode = options->seller.has_value();
    return "--out " + ProposedFileName(form);
  };
  return {{app, [options] { return RunCollect(*options); }, proposal}};
}

}  // namespace brisvane::cli
