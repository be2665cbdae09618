// `brisvane-cli check-site`: whether the marketplace still answers as this
// program reads it, for a user whose results look wrong.
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CollectCommand.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/ServiceFileWarnings.h"
#include "cli/ValueChecks.h"
#include "net/FileMessages.h"
#include "run/SiteCheck.h"
#include "run/StartChecks.h"
#include "net/TokenSource.h"
#include "platform/Pacer.h"

namespace brisvane::cli {
namespace {

struct CheckSiteOptions {
  std::string dataDir;
  std::string keyword;
};

// The check shows nothing of a run's progress.
class QuietHost final : public RunHost {
 public:
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void ShowStatus(const std::string&) override {}
  void Log(const std::string& line) override { std::cerr << "brisvane: " << line << '\n'; }
  void NotifyRunEnd() override {}
};

// The status column shows the HTTP status when the site answered, and otherwise the name of the
// outcome.
void PrintStep(const SiteCheckStep& s) {
  const std::string status = s.result.answered ? std::to_string(s.result.status)
                                               : std::string(OutcomeName(s.result.outcome));
  std::cout << s.what << '\t' << s.method << ' ' << s.url << '\t' << status << '\t'
            << s.took.count() << " ms\t" << (s.readsAsExpected ? "OK" : "NG") << ": " << s.note
            << std::endl;
}

int RunCheckSite(const CheckSiteOptions& opt) {
  DataPaths paths = DataPathsFor(opt.dataDir);
  // Named as collect names it, before the scratch file it would hold.
  if (auto refusal = DataFolderProblem(opt.dataDir)) {
    std::cerr << *refusal << '\n';
    return kExitRefused;
  }
  SayServiceFileWarnings(paths.ServiceFile());
  ServiceConfig config;
  try {
    config = ServiceConfig::Load(paths.ServiceFile());
  } catch (const ServiceFileError& e) {
    std::cerr << e.what() << '\n';
    return kExitRefused;
  }
  std::optional<ScratchFile> scratch;
  try {
    // The scratch file goes in the db folder, and a failure to create it ends the command with the
    // file message.
    scratch.emplace(ScratchFile::InFolder(paths.DbFolder()));
  } catch (const FileError& e) {
    std::cerr << FileMessage(e.Failure(), FileRole::Scratch, FileStep::Create) << '\n';
    return kExitRefused;
  }
  SleepPacer pacer;
  // The same flag is handed to HttpFetch and to the run context.
  std::atomic<bool> terminate{false};
  HttpFetch http(config, pacer, &terminate);
  std::unique_ptr<TokenSource> tokens = MakeTokenSource(config);
  SearchConditions conditions;
  conditions.keyword = opt.keyword;
  // The search count is set to the ceiling, with the keyword as the only condition the user gives.
  conditions.count = CountCeiling;
  QuietHost host;
  RunContext ctx(config, conditions, http, *scratch, pacer, *tokens, host, terminate);
  // A file the token source prepares for the run is recorded in the context.
  if (auto tokenFile = tokens->PrepareRun(http, *scratch, pacer)) ctx.Record(*tokenFile);

  std::vector<std::string> unexpected;
  // Each step is printed as it arrives, and the names of steps that did not read as expected are
  // kept for the summary.
  const SiteCheckVerdict verdict = CheckSite(ctx, [&unexpected](const SiteCheckStep& step) {
    PrintStep(step);
    if (!step.readsAsExpected) unexpected.push_back(step.what);
  });
  // The scratch file is removed before any verdict is reported.
  scratch->Remove();
  // Each verdict maps to the exit code the footer lists. Only Unexpected falls through to the
  // summary of unread answers.
  switch (verdict) {
    case SiteCheckVerdict::AsExpected:
      std::cout << "すべての答えを思ったとおりに読めました。\n";
      return kExitRows;
    case SiteCheckVerdict::Refused:
      std::cerr << messages::kAccessRefused << '\n';
      return kExitRefusedAccess;
    case SiteCheckVerdict::Unreachable:
      std::cerr << messages::kSiteUnreachable << '\n';
      return kExitUnreachable;
    case SiteCheckVerdict::Unexpected:
      break;
  }
  std::string names;
  // The names are joined with the Japanese comma, and no separator goes before the first.
  for (const auto& u : unexpected) names += (names.empty() ? "" : "、") + u;
  std::cout << "思ったとおりに読めなかった答え: " << names
            << "（サイトの作りが変わったかもしれません）\n";
  return kExitLayoutChanged;
}

}  // namespace

std::vector<Command> AddCheckSiteCommands(CLI::App& main) {
  CLI::App* app =
      AddCommand(main, "check-site", "マーケットがこのプログラムの読める形で答えるか確かめます");
  app->footer(
      "検索ページ1枚（すべての分類）、個人の出品1件とその出品者、Shops の商品1件を、"
      "いつもの間隔を置いて要求し、要求ごとにアドレス、ステータス、時間、答えが読めたかを"
      "表示します。CSVファイルもデータベースも書きません。\n"
      "終了コード: 0 すべて読めた、6 読めない答えがあった（名前を表示）、3 サイトに接続できない、"
      "5 サイトがアクセスを拒否した。");
  // The options are held by a shared pointer, so the parsed values outlive this function inside
  // the command's callback.
  auto options = std::make_shared<CheckSiteOptions>();
  AddDataDirOption(*app, options->dataDir);
  app->add_option("--keyword", options->keyword, "検索のキーワード（30文字まで）")
      ->type_name("TEXT")
      ->check(BoxText(30));
  // Only the check-site command is returned, and its runner reads the options after parsing.
  return {{app, [options] { return RunCheckSite(*options); }}};
}

}  // namespace brisvane::cli
