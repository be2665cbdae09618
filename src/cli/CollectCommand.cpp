// `brisvane-cli collect`: one collection run from options, through the same
// start checks and worker as the window.
#include "cli/CollectCommand.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/Command.h"
#include "engine/CategoryTree.h"
#include "engine/RunFiles.h"
#include "engine/StartChecks.h"
#include "engine/TokenSource.h"
#include "engine/Unithread.h"
#include "export/CsvFormat.h"
#include "platform/DataPaths.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane::cli {
namespace {

std::atomic<TMyThread*> g_worker{nullptr};
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) {
  // Only lock-free atomic stores here: the worker finishes its current request
  // and item, then ends the run.
  g_interrupted.store(true);
  if (TMyThread* worker = g_worker.load()) worker->Terminate();
}

const std::vector<std::string> kValueOptions = {
    "--data-dir", "--out",     "--keyword", "--brand", "--price-min", "--price-max",
    "--shipping", "--status",  "--order",   "--condition", "--top",   "--node",
    "--count",    "--seller",  "--photos",  "--encoding"};
const std::vector<std::string> kFlagOptions = {"--formula-guard", "--resume"};

// systemText: the system's words for a file that cannot be written, if any.
int Refuse(const std::string& message, const std::string& systemText = {}) {
  std::cerr << message << "\n";
  if (!systemText.empty()) std::cerr << "collect: " << systemText << "\n";
  return kExitRefused;
}

// The summary's note on the file: items a continued file already held, and
// characters a code page 932 file could not hold.
std::string OutputNote(const RunSummary& summary, const CsvFormat& format, bool resume) {
  std::string note;
  if (resume) note += ", " + std::to_string(summary.alreadyWritten) + " skipped (already in the file)";
  if (format.encoding != CsvEncoding::Cp932) return note;
  note += ", " + std::to_string(summary.replaced) + (summary.replaced == 1 ? " character" : " characters") +
          " replaced by \"?\"";
  if (summary.replaced > 0) note += " (--encoding utf-8 keeps them)";
  return note;
}

void PrintCollectHelp(std::ostream& out) {
  out << "Usage: brisvane-cli collect --out FILE [options]\n"
         "  one collection run into a CSV file (progress on standard error; Ctrl-C cancels)\n"
         "      --data-dir DIR       the folder holding db/ (default: the program's folder)\n"
         "      --keyword TEXT       keyword\n"
         "      --brand NAME         brand name (looked up in the reference database)\n"
         "      --price-min N        lowest price\n"
         "      --price-max N        highest price\n"
         "      --shipping 0..2      0 any, 1 seller pays, 2 buyer pays\n"
         "      --status 0..2        0 any, 1 on sale, 2 sold out\n"
         "      --order 0..4         0 recommended, 1 price low, 2 price high, 3 newest, 4 likes\n"
         "      --condition N        item condition 1..6 (repeatable)\n"
         "      --top N              top category position (0: all categories)\n"
         "      --node N             tree position under --top (repeatable; a parent stands for its children)\n"
         "      --count N            items per category (1..99999)\n"
         "      --seller ID_OR_URL   collect one seller's listings instead of searching\n"
         "      --photos DIR         also save every item's photos into DIR\n"
         "      --encoding NAME      cp932 (default) or utf-8: UTF-8 with a byte-order mark keeps\n"
         "                           every character (code page 932 writes \"?\" for what it cannot hold)\n"
         "      --formula-guard      put an apostrophe before a value starting with = + - @ tab or CR,\n"
         "                           so a spreadsheet never runs it as a formula\n"
         "      --resume             continue an existing FILE of the same encoding: add to its rows,\n"
         "                           skipping the items it holds (default: FILE is replaced)\n"
         "    exit codes: 0 rows written, 1 nothing found, 2 refused or a file that cannot be\n"
         "    written, 3 site unreachable, 130 cancelled\n";
}

int RunCollect(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    PrintCollectHelp(std::cout);
    return kExitRows;
  }
  CliOptions opt(args, kValueOptions, kFlagOptions);
  if (!opt.Ok()) return Refuse("collect: " + opt.Error());
  auto out = opt.Value("--out");
  if (!out || out->empty()) return Refuse("collect: --out FILE is required");

  DataPaths paths = DataPathsOf(opt);
  ServiceConfig config = ServiceConfig::Load(paths.ServiceFile());

  SearchConditions c;
  c.keyword = opt.Value("--keyword").value_or("");
  c.priceMin = opt.Value("--price-min").value_or("");
  c.priceMax = opt.Value("--price-max").value_or("");
  c.shipping = opt.Int("--shipping", 0, 2).value_or(0);
  c.status = opt.Int("--status", 0, 2).value_or(0);
  c.order = opt.Int("--order", 0, 4).value_or(0);
  int top = opt.Int("--top", 0, 1 << 20).value_or(0);
  // The count box keeps its value within 1 .. CountCeiling.
  if (auto count = opt.Value("--count")) {
    auto n = ParseInteger(Trim(*count));
    long long v = n ? *n : CountCeiling;
    c.count = std::to_string(v < 1 ? 1 : (v > CountCeiling ? CountCeiling : v));
  } else {
    c.count = std::to_string(CountCeiling);
  }
  for (const auto& text : opt.Values("--condition")) {
    auto n = ParseInteger(Trim(text));
    if (!n || *n < 1 || *n > 6) return Refuse("collect: --condition takes 1 to 6");
    c.conditions[static_cast<std::size_t>(*n - 1)] = true;
  }
  std::vector<int> nodes;
  for (const auto& text : opt.Values("--node")) {
    auto n = ParseInteger(Trim(text));
    if (!n || *n < 0 || *n > (1 << 20)) return Refuse("collect: --node takes a tree position");
    nodes.push_back(static_cast<int>(*n));
  }
  if (!opt.Ok()) return Refuse("collect: " + opt.Error());
  CsvFormat format;
  if (auto name = opt.Value("--encoding")) {
    auto encoding = ParseCsvEncoding(*name);
    if (!encoding) return Refuse("collect: --encoding takes cp932 or utf-8");
    format.encoding = *encoding;
  }
  format.formulaGuard = opt.Has("--formula-guard");

  StartForm form;
  form.brandText = opt.Value("--brand").value_or("");
  form.sellerMode = opt.Has("--seller");
  form.sellerText = opt.Value("--seller").value_or("");
  form.priceMin = c.priceMin;
  form.priceMax = c.priceMax;
  form.saveImages = opt.Has("--photos");
  form.imageDir = opt.Value("--photos").value_or("");
  form.topCategory = top;

  // The database is needed for brands and categories only.
  std::unique_ptr<ReferenceDatabase> db;
  bool needDb = !Trim(form.brandText).empty() || top > 0;
  if (needDb) {
    try {
      db = ReferenceDatabase::Open(paths.DatabaseFile());
    } catch (const DatabaseError& e) {
      return Refuse(std::string("collect: no reference database: ") + e.what());
    }
  }
  if (top > 0) {
    auto names = db->TopCategoryNames();
    if (static_cast<std::size_t>(top) < names.size()) form.topCategoryText = names[static_cast<std::size_t>(top)];
    c.tree = BuildCategoryTree(db->CategoryTreeRows(top));
    form.checkedLeafPositions = CheckedLeafPositions(c.tree, nodes);
  } else if (!nodes.empty()) {
    return Refuse("collect: --node needs --top");
  }

  StartValues values;
  BrandLookup lookup = [&db](const std::string& text) { return db->LookupBrandCode(text); };
  if (auto refusal = RunStartChecks(form, lookup, values)) return Refuse(*refusal);

  c.brandCode = values.brandCode;
  c.categoryNodeList = values.categoryNodeList;
  c.sellerMode = form.sellerMode;
  c.sellerId = form.sellerText;
  c.priceMin = form.priceMin;
  c.priceMax = form.priceMax;
  c.saveImages = form.saveImages;
  c.imageDir = form.imageDir;
  c.topCategory = top;
  c.topCategoryText = form.topCategoryText;
  c.outputPath = WithCsvExtension(*out);
  std::error_code ec;
  std::filesystem::create_directories(paths.DbFolder(), ec);
  const bool resume = opt.Has("--resume");
  RunFilesOpened opened = OpenRunFiles(paths.DbFolder(), c.outputPath,
                                       resume ? OutputStart::Continue : OutputStart::Replace,
                                       format.encoding);
  if (!opened.files) return Refuse(opened.message, opened.systemText);

  std::optional<std::string> topCode = top > 0 && db ? db->ReadTopCategoryCode(top) : std::nullopt;
  db.reset();

  std::unique_ptr<TokenSource> tokens = MakeTokenSource(config);

  CliHost host(::isatty(STDERR_FILENO) == 1, topCode);
  SleepPacer pacer;
  TMyThread worker(
      WorkerSetup{config, c, std::move(*opened.files), *tokens, host, pacer, format});

  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &action, &previous);
  g_worker.store(&worker);
  worker.Start();
  worker.Join();
  g_worker.store(nullptr);
  sigaction(SIGINT, &previous, nullptr);

  const RunSummary& s = worker.Summary();
  std::cerr << "rows " << s.rows << ", requests " << s.requests.requests << ", failed: "
            << s.requests.noAnswer << " without answer, " << s.requests.httpErrors << " with an HTTP error"
            << OutputNote(s, format, resume) << "\n";

  if (g_interrupted.load()) return kExitCancelled;
  switch (worker.ResultCode()) {
    case kResultRows: return kExitRows;
    case kResultOutputFailed: return Refuse(worker.FailureMessage(), worker.FailureSystemText());
    case kResultUnreachable:
      std::cerr << messages::kSiteUnreachable << "\n";
      return kExitUnreachable;
    default:
      std::cerr << messages::kNothingFound << "\n";
      return kExitNothingFound;
  }
}

}  // namespace

std::vector<Command> CollectCommands() {
  return {{"collect", "one collection run into a CSV file (see collect --help)", RunCollect}};
}

}  // namespace brisvane::cli
