// The reference-data commands: the category lists as the window shows them,
// the brand search, and the two rebuilds.
#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/CategoryNames.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ServiceFileWarnings.h"
#include "cli/ValueChecks.h"
#include "run/CategoryRows.h"
#include "net/FileMessages.h"
#include "net/HttpFetch.h"
#include "refdata/RebuildSetup.h"
#include "text/TextRoutines.h"
#include "platform/DataPaths.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane::cli {
namespace {

// kFailed marks a command that ran but did not succeed; kUsage shares the program's usage exit
// code for bad options, unusable folders and database errors.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = kExitUsage;

// A file that cannot be used throws DatabaseError: main() shows it (exit 2).
std::unique_ptr<ReferenceDatabase> OpenDatabase(const DataPaths& paths) {
  return ReferenceDatabase::Open(paths.DatabaseFile());
}

// Where the category tables were last filled from, and when.
std::string SourceLine(const std::optional<TableSource>& source) {
  // A database with no recorded source still gets a line saying so; the fill time is added in
  // full-width brackets only when it was recorded.
  if (!source) return "取得元: 不明（記録のない古いデータベース）";
  std::string line = "取得元: " + source->source;
  if (!source->filledAt.empty()) line += "（" + source->filledAt + "）";
  return line;
}

struct CategoriesOptions {
  std::string dataDir;
  std::optional<std::string> top;  // a position or a name
};

int Categories(const CategoriesOptions& options) {
  // An unusable data folder is refused before the database is opened, as a usage error.
  if (auto refusal = DataFolderProblem(options.dataDir)) {
    std::cerr << *refusal << '\n';
    return kUsage;
  }
  auto db = OpenDatabase(DataPathsFor(options.dataDir));
  auto names = db->TopCategoryNames();
  if (!options.top) {
    // Position in the top-category list; 0 is the search over all categories.
    std::cout << "位置(--top)\t大分類\n";
    for (std::size_t i = 0; i < names.size(); ++i) std::cout << i << '\t' << names[i] << '\n';
    std::cout << SourceLine(db->ReadSource(ReferenceSet::Categories)) << '\n';
    return kDone;
  }
  // The choice holds either a refusal text or the chosen top-category index; a refusal is a usage
  // error naming --top.
  const CategoryChoice choice = TopCategoryChoice(*options.top, names);
  if (const auto* refusal = std::get_if<std::string>(&choice)) {
    std::cerr << "brisvane-cli categories: --top: " << *refusal << "\n";
    return kUsage;
  }
  // Numbered as the window numbers its tree: every node in display order.
  auto tree = BuildCategoryTree(db->CategoryTreeRows(std::get<int>(choice)));
  // The position is what --node takes; the code is the marketplace's own.
  std::cout << "位置(--node)\tカテゴリコード\tカテゴリ名\n";
  for (std::size_t i = 0; i < tree.size(); ++i) {
    // Nodes above level zero get two spaces, so third-level names sit indented under their
    // second-level parent; captions are trimmed first.
    std::cout << i << '\t' << tree[i].code << '\t' << (tree[i].level > 0 ? "  " : "")
              << Trim(tree[i].caption) << '\n';
  }
  return kDone;
}

struct BrandsOptions {
  std::string dataDir;
  std::string text;
};

// The brands that fit the text best first: those that are the same after the
// normalisation, then those beginning with it, holding it, one character off.
int Brands(const BrandsOptions& options) {
  constexpr std::size_t kListed = 50;
  if (auto refusal = DataFolderProblem(options.dataDir)) {
    std::cerr << *refusal << '\n';
    return kUsage;
  }
  auto db = OpenDatabase(DataPathsFor(options.dataDir));
  // Asking for one more than kListed shows whether the list was cut without counting every match:
  // 51 found prints 50 rows and a note.
  const auto found = db->FindBrands(options.text, kListed + 1);
  if (found.empty()) {
    // No match is exit 1, not a usage error, and the trimmed search text is echoed back.
    std::cerr << "「" << TrimCopy(options.text) << "」に合うブランドはありません。\n";
    return kFailed;
  }
  std::cout << "ブランドコード\tブランド名\t第二名\n";
  for (std::size_t i = 0; i < found.size() && i < kListed; ++i) {
    std::cout << found[i].code << '\t' << found[i].name << '\t' << found[i].subName << '\n';
  }
  // The note goes to standard error, so standard output keeps only the header and rows.
  if (found.size() > kListed) std::cerr << kListed << "件までを表示しました。\n";
  return kDone;
}

using RebuildFunction = RebuildResult (*)(ReferenceDatabase&, const RebuildContext&);

struct RebuildOptions {
  std::string command;
  std::string dataDir;
  bool force = false;
};

int Rebuild(const RebuildOptions& options, RebuildFunction rebuild) {
  if (auto refusal = DataFolderProblem(options.dataDir)) {
    std::cerr << *refusal << '\n';
    return kUsage;
  }
  DataPaths paths = DataPathsFor(options.dataDir);
  auto db = OpenDatabase(paths);

  // Service-file warnings come before any refusal, so a refusal about that file follows the lines
  // that explain it.
  SayServiceFileWarnings(paths.ServiceFile());
  RebuildSetupOpened opened = RebuildSetup::Open(paths);
  // A refusal caused by the service file is a usage error; any other refusal prints its message on
  // standard output and the system's text on standard error, then exits 1.
  if (!opened.setup && opened.refusal.serviceFile) {
    std::cerr << opened.refusal.message << '\n';
    return kUsage;
  }
  if (!opened.setup) {
    std::cout << opened.refusal.message << '\n';
    std::cerr << "brisvane-cli " << options.command << ": " << opened.refusal.systemText << '\n';
    return kFailed;
  }
  // Status lines are redrawn in place only on a terminal, so redirected standard error gets no
  // carriage returns or escape codes.
  const bool live = StderrIsTerminal();
  RebuildContext context = opened.setup->Context([live](const std::string& status) {
    // The carriage return goes back to the line start and ESC [K clears whatever a longer earlier
    // status left behind.
    if (live) std::cerr << '\r' << status << "\x1b[K" << std::flush;
  });
  // With --force every shrink question is answered yes; without it the context's own confirmShrink
  // stays in place.
  if (options.force) context.confirmShrink = [](const ShrinkQuestion&) { return true; };
  // Each rejected row is reported on its own line as it occurs.
  context.rejectedRow = [](const std::string& line) { std::cerr << line << '\n'; };
  RebuildResult result = rebuild(*db, context);
  // Clears the last status line so the result message starts on a clean line.
  if (live) std::cerr << "\r\x1b[K";
  std::cout << result.message << '\n';
  if (!IsWholeAnswer(result.fetch)) {
    // The HTTP status is shown only when the server answered at all; otherwise only the error text
    // follows "download:".
    std::cerr << "download: "
              << (result.fetch.answered ? "HTTP " + std::to_string(result.fetch.status) + " " : "")
              << result.fetch.error << '\n';
  }
  // A refused shrink names both counts and how to override it; every outcome except Replaced exits
  // 1.
  if (result.outcome == RebuildOutcome::Shrinking) {
    std::cerr << "brisvane-cli " << options.command << ": " << result.shrink.found
              << " rows found, " << result.shrink.current
              << " held now (under 90 %); --force replaces them anyway\n";
  }
  return result.outcome == RebuildOutcome::Replaced ? kDone : kFailed;
}

int RebuildCategories(const RebuildOptions& options) {
  return Rebuild(options, [](ReferenceDatabase& db, const RebuildContext& c) {
    auto result = RebuildCategoryTables(db, c);
    if (result.outcome == RebuildOutcome::Replaced) {
      // The top-category count is printed only when the data set was used rather than the category
      // page.
      if (!result.usedPage) std::cerr << "T01_Category1: " << result.topRows << " top categories, ";
      std::cerr << "T02_Category2: " << result.rows << " rows, T03_Category3: " << result.childRows
                << " rows\n";
    }
    return result;
  });
}

int RebuildBrands(const RebuildOptions& options) {
  return Rebuild(options, [](ReferenceDatabase& db, const RebuildContext& c) {
    auto result = RebuildBrandTable(db, c);
    if (result.outcome == RebuildOutcome::Replaced) {
      // The counts go to standard error, after the result message printed on standard output by
      // Rebuild.
      std::cerr << "T04_Brand: " << result.rows << " rows (" << result.counted << " in the list; "
                << "left out: " << result.withoutCode << " without a numeric ID, "
                << result.duplicates << " repeated IDs, " << result.rejected << " rejected; "
                << result.nulRemoved << " NUL characters removed)\n";
    }
    return result;
  });
}

// Errors of the database or the crypto library end the command with a message.
template <typename Options>
std::function<int()> Guarded(int (*run)(const Options&), std::shared_ptr<Options> options) {
  // The lambda holds the shared options, so values CLI11 parsed into them through registered
  // pointers stay alive until the command runs.
  return [run, options] {
    try {
      return run(*options);
    } catch (const DatabaseError&) {
      throw;  // main() shows it and ends with exit 2
    } catch (const std::exception& e) {
      // Any other standard exception becomes one line and exit 1, so it never reaches the
      // catch-all of RunGuarded.
      std::cerr << "brisvane-cli: " << e.what() << '\n';
      return kFailed;
    }
  };
}

Command AddCategories(CLI::App& main) {
  CLI::App* app =
      AddCommand(main, "categories", "大分類の一覧、または一つの大分類の木（--top N）を表示します");
  app->footer(
      "--top なし: 大分類の一覧（番号と名前）。\n"
      "--top N（または名前）: 大分類 N の木（木の中の番号、分類コード、名前。第3階層の名前は"
      "第2階層の下に字下げ）。");
  auto options = std::make_shared<CategoriesOptions>();
  AddDataDirOption(*app, options->dataDir);
  app->add_option_function<std::string>(
         "--top", [o = options.get()](const std::string& top) { o->top = top; },
         "この大分類の木を表示します: 一覧の番号か名前（レディース など）")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->default_str("大分類の一覧");
  return {app, Guarded(&Categories, options)};
}

Command AddBrands(CLI::App& main) {
  CLI::App* app = AddCommand(main, "brands", "ブランド名に合うブランドのコードと名前を表示します");
  app->footer(
      "全角・半角、大文字・小文字、ひらがな・カタカナ、空白と「・」、先頭の「ザ」/THE "
      "を区別せずに探します。\n"
      "一致するもの、前方一致、部分一致、一文字違いの順に、コード・ブランド名・第二名を表示します。"
      "\n"
      "見つからないときは終了コード 1。");
  auto options = std::make_shared<BrandsOptions>();
  AddDataDirOption(*app, options->dataDir);
  // TEXT is a required positional argument, checked to be non-empty before Brands runs.
  app->add_option("TEXT", options->text, "ブランド名（ナイキ、NIKE、ﾅｲｷ など）")
      ->required()
      ->check(NotEmpty());
  return {app, Guarded(&Brands, options)};
}

Command AddRebuild(CLI::App& main, const char* name, const char* summary,
                   int (*run)(const RebuildOptions&)) {
  CLI::App* app = AddCommand(main, name, summary);
  auto options = std::make_shared<RebuildOptions>();
  // The name is kept so Rebuild's messages can say which command they come from.
  options->command = name;
  AddDataDirOption(*app, options->dataDir);
  app->add_flag("--force", options->force, "見つかった行が今の行の90 %に満たなくても置き換えます");
  return {app, Guarded(run, options)};
}

}  // namespace

// Each Command pairs a subcommand with its guarded body, so the caller runs whichever subcommand
// was parsed.
std::vector<Command> AddReferenceCommands(CLI::App& main) {
  return {
      AddCategories(main),
      AddBrands(main),
      AddRebuild(
          main, "rebuild-categories",
          "分類の表をカテゴリーのデータセット（取れないときはカテゴリーページ）から作り直します",
          &RebuildCategories),
      AddRebuild(
          main, "rebuild-brands",
          "ブランドの表をブランドのデータセット（取れないときはブランド一覧）から作り直します",
          &RebuildBrands),
  };
}

}  // namespace brisvane::cli
