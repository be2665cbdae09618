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
#include "cli/RunOutcome.h"
#include "cli/ServiceFileWarnings.h"
#include "cli/ValueChecks.h"
#include "cli/WorkbookCommand.h"
#include "run/CategoryRows.h"
#include "run/RunEnd.h"
#include "run/RunForm.h"
#include "run/RunRequest.h"
#include "net/TokenSource.h"
#include "run/CollectionWorker.h"
#include "export/CsvRows.h"
#include "export/RunLog.h"
#include "run/RunSummaryText.h"
#include "platform/DataPaths.h"
#include "platform/PathText.h"
#include "refdata/ReferenceDatabase.h"
#include "text/TextRoutines.h"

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
std::string OutputNote(const RunSummary& summary, CsvEncoding encoding, const CollectOptions& opt) {
  std::string note;
  if (opt.resume)
    note += "、続きから取得のため省いた商品 " + std::to_string(summary.alreadyWritten) + "件";
  if (!opt.skipKnown.empty())
    note += "、取得済みのため省いた商品 " + std::to_string(summary.knownSkipped) + "件";
  if (encoding == CsvEncoding::Cp932) {
    note += "、" + ReplacedCharactersText(summary.replaced);
  }
  return note;
}

int Refuse(const Failure& failure) {
  std::cerr << failure.cause << "\n";
  // The system's words for a file that cannot be written, if any.
  if (!failure.systemText.empty()) std::cerr << "collect: " << failure.systemText << "\n";
  return kExitRefused;
}

Failure Refusal(std::string message) { return Failure{std::move(message), {}}; }

// The form as the options fill it; the categories come from the database.
RunForm FormOf(const CollectOptions& opt) {
  RunForm form;
  form.keyword = opt.keyword;
  form.brandText = opt.brand;
  form.priceMin = opt.priceMin;
  form.priceMax = opt.priceMax;
  form.shipping = opt.shipping;
  form.status = opt.status;
  form.order = opt.order;
  for (const ItemCondition condition : opt.conditions) Wanted(form.conditions, condition) = true;
  form.count = opt.count;
  form.sellerMode = opt.seller.has_value();
  form.sellerText = opt.seller.value_or("");
  form.saveImages = opt.photos.has_value();
  form.imageDir = opt.photos.value_or("");
  form.shopProducts = !opt.noShops;
  form.knownStreak = opt.knownStreak;
  return form;
}

bool TopGiven(const CollectOptions& opt) { return TrimCopy(opt.top) != "0"; }

// The database, when brands or categories are to be read from it (else null).
Result<std::unique_ptr<ReferenceDatabase>> OpenDatabase(const CollectOptions& opt,
                                                        const DataPaths& paths) {
  if (!opt.nodes.empty() && !TopGiven(opt))
    return Refusal("brisvane-cli collect: --node には --top が必要です");
  if (Trim(opt.brand).empty() && !TopGiven(opt)) return std::unique_ptr<ReferenceDatabase>();
  try {
    return ReferenceDatabase::Open(paths.DatabaseFile());
  } catch (const DatabaseError& e) {
    return Refusal(e.what());
  }
}

// --top and --node into the form, by the positions and names the window's
// list and tree hold, nothing beyond.
Outcome ReadCategories(const CollectOptions& opt, ReferenceDatabase& db, RunForm& form) {
  const std::vector<std::string> names = db.TopCategoryNames();
  const CategoryChoice topChoice = TopCategoryChoice(opt.top, names);
  if (const auto* refusal = std::get_if<std::string>(&topChoice))
    return Refusal("brisvane-cli collect: --top: " + *refusal);
  form.topCategory = std::get<int>(topChoice);
  if (!opt.nodes.empty() && form.topCategory == 0)
    return Refusal("brisvane-cli collect: --node には --top が必要です");
  if (form.topCategory == 0) return {};
  form.topCategoryText = names[static_cast<std::size_t>(form.topCategory)];
  form.tree = BuildCategoryTree(db.CategoryTreeRows(form.topCategory));
  std::vector<int> nodes;
  for (const std::string& node : opt.nodes) {
    const CategoryChoice choice =
        TreeNodeChoice(node, form.tree, TrimCopy(form.topCategoryText), form.topCategory);
    if (const auto* refusal = std::get_if<std::string>(&choice))
      return Refusal("brisvane-cli collect: --node: " + *refusal);
    nodes.push_back(std::get<int>(choice));
  }
  form.checkedLeafPositions = CheckedLeafPositions(form.tree, nodes);
  return {};
}

// Every known-items file, read before any request: one that is not ours
// would otherwise cost the user a full run.
Result<std::unordered_set<std::string>> ReadKnownIds(const CollectOptions& opt) {
  std::unordered_set<std::string> knownIds;
  for (const std::string& name : opt.skipKnown) {
    // Replacing the file whose items are skipped would lose its rows.
    std::error_code ec;
    if (!opt.resume && std::filesystem::equivalent(PathFromUtf8(name),
                                                   PathFromUtf8(WithCsvExtension(opt.out)), ec)) {
      return Refusal(
          "brisvane-cli collect: --skip-known " + name +
          ": --out のファイルです。置き換えると行が失われます（--resume なら行を残して続けます）");
    }
    Result<std::unordered_set<std::string>> ids = ReadCsvFileIds(PathFromUtf8(name));
    if (!ids) return Refusal("brisvane-cli collect: --skip-known " + name + ": " + ids.Cause());
    knownIds.merge(*ids);
  }
  return knownIds;
}

RunOutputs OutputsOf(const CollectOptions& opt, std::string csv) {
  RunOutputs outputs;
  outputs.conditions.outputPath = std::move(csv);
  outputs.brandText = opt.brand;
  outputs.continued = opt.resume;
  outputs.workbook = opt.xlsx;
  if (opt.report) outputs.report = PathFromUtf8(*opt.report);
  return outputs;
}

// Runs the worker to its end; Ctrl-C cancels it.
void RunToEnd(CollectionWorker& worker) {
  InterruptHandler interrupt(OnInterrupt);
  g_worker.store(&worker);
  worker.Start();
  worker.Join();
  g_worker.store(nullptr);
}

// What the end made, on standard error, in the order it happened; the exit code.
int TellEnd(const CollectionWorker& worker, const RunOutputs& outputs, const RunEnd& end,
            bool cancelled) {
  const auto sayNotWritten = [](const NotWritten& failure) {
    std::cerr << "brisvane-cli collect: " << PathToUtf8(failure.file) << " を書けませんでした（"
              << failure.cause << "）\n";
  };
  if (end.workbookFailure) {
    ReportWorkbookOutcome("brisvane-cli collect", outputs.Csv(), end.workbookFailure->file,
                          Failure{end.workbookFailure->cause, {}});
  }
  std::cerr << end.summary << "\n";
  // Named once, where it would have kept something: a sentence of its own.
  if (outputs.encoding == CsvEncoding::Cp932 && worker.Summary().replaced > 0) {
    std::cerr << "「?」に置き換えた文字は --encoding utf-8 で残せます。\n";
  }
  if (end.logFailure) {
    sayNotWritten(*end.logFailure);
  } else if (end.logHasEvents) {
    std::cerr << RunLogLine(outputs.Log()) << "\n";
  }
  if (!end.layoutLine.empty()) std::cerr << end.layoutLine << "\n";
  if (end.reportFailure) sayNotWritten(*end.reportFailure);
  if (cancelled) return kExitCancelled;
  if (end.OutputsFailed() && worker.ResultCode() == RunResult::Rows) return kExitRefused;
  TellOutcome(worker, std::cerr);
  return ExitCodeOf(worker.ResultCode());
}

int RunCollect(const CollectOptions& opt) {
  const DataPaths paths = DataPathsFor(opt.dataDir);
  if (auto refusal = DataFolderProblem(opt.dataDir)) return Refuse(Refusal(*refusal));
  SayServiceFileWarnings(paths.ServiceFile());
  ServiceConfig config;
  try {
    config = ServiceConfig::Load(paths.ServiceFile());
  } catch (const ServiceFileError& e) {
    return Refuse(Refusal(e.what()));
  }
  RunForm form = FormOf(opt);
  auto db = OpenDatabase(opt, paths);
  if (!db) return Refuse(db.Error());
  if (TopGiven(opt)) {
    if (Outcome read = ReadCategories(opt, **db, form); !read) return Refuse(read.Error());
  }
  auto knownIds = ReadKnownIds(opt);
  if (!knownIds) return Refuse(knownIds.Error());
  // The report, the log and the workbook land on no file of the run's and on
  // no file of another program.
  const std::string csv = WithCsvExtension(opt.out);
  RunOutputs outputs = OutputsOf(opt, csv);
  if (auto refusal = OutputsRefusal("brisvane-cli collect", outputs))
    return Refuse(Refusal(*refusal));

  StartValues values;
  BrandLookup lookup = [&db](const std::string& text) { return (*db)->LookupBrandCode(text); };
  BrandSuggestions suggest = [&db](const std::string& text) { return BrandCandidates(**db, text); };
  if (Outcome checked = RunStartChecks(form, lookup, values, suggest); !checked)
    return Refuse(checked.Error());
  outputs.conditions = ConditionsOf(form, values, csv);
  // The program's own folder gets its db/ (a --data-dir never does: checked above).
  std::error_code ec;
  if (opt.dataDir.empty()) std::filesystem::create_directories(paths.DbFolder(), ec);
  CsvFormat format;
  format.formulaGuard = opt.formulaGuard;
  auto opened =
      OpenRun({outputs.conditions, opt.resume ? OutputStart::Continue : OutputStart::Replace,
               ParseCsvEncoding(opt.encoding), format},
              paths.DbFolder());
  if (!opened) return Refuse(opened.Error());
  outputs.encoding = opened->format.encoding;  // a continued file keeps its own
  outputs.knownBefore = opened->writtenBefore;
  if (form.topCategory > 0)
    opened->conditions.topCategoryCode = (*db)->ReadTopCategoryCode(form.topCategory);
  db->reset();

  std::unique_ptr<TokenSource> tokens = MakeTokenSource(config);
  CliHost host(StderrIsTerminal(), form.sellerMode);
  SleepPacer pacer;
  WorkerSetup setup = std::move(*opened).Setup(config, *tokens, host, pacer, std::move(*knownIds));
  setup.keepRows = opt.xlsx;  // the workbook is made from the rows as they were before encoding
  CollectionWorker worker(std::move(setup));
  RunToEnd(worker);

  const bool cancelled = g_interrupted.load();
  const auto summaryOf = [&](const RunEnd& soFar) {
    const RunSummary& s = worker.Summary();
    return SummaryLine(s, outputs.Csv(),
                       OutputNote(s, outputs.encoding, opt) + CutCellsNote(soFar.cutCells),
                       cancelled);
  };
  return TellEnd(worker, outputs, EndRunOutputs(worker, outputs, cancelled, summaryOf, " "),
                 cancelled);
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
