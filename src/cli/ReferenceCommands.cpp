// The reference-data commands: the category lists as the window shows them,
// and the two rebuilds.
#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/CategoryNames.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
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

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = kExitUsage;

// A file that cannot be used throws DatabaseError: main() shows it (exit 2).
std::unique_ptr<ReferenceDatabase> OpenDatabase(const DataPaths& paths) {
  return ReferenceDatabase::Open(paths.DatabaseFile());
}

struct CategoriesOptions {
  std::string dataDir;
  std::optional<std::string> top;  // a position or a name
};

int Categories(const CategoriesOptions& options) {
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
    return kDone;
  }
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
    std::cout << i << '\t' << tree[i].code << '\t' << (tree[i].level > 0 ? "  " : "")
              << Trim(tree[i].caption) << '\n';
  }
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

  RebuildSetupOpened opened = RebuildSetup::Open(paths);
  if (!opened.setup && opened.refusal.serviceFile) {
    std::cerr << opened.refusal.message << '\n';
    return kUsage;
  }
  if (!opened.setup) {
    std::cout << opened.refusal.message << '\n';
    std::cerr << "brisvane-cli " << options.command << ": " << opened.refusal.systemText << '\n';
    return kFailed;
  }
  const bool live = StderrIsTerminal();
  RebuildContext context = opened.setup->Context([live](const std::string& status) {
    if (live) std::cerr << '\r' << status << "\x1b[K" << std::flush;
  });
  if (options.force) context.confirmShrink = [](const ShrinkQuestion&) { return true; };
  RebuildResult result = rebuild(*db, context);
  if (live) std::cerr << "\r\x1b[K";
  std::cout << result.message << '\n';
  if (!IsWholeAnswer(result.fetch)) {
    std::cerr << "download: "
              << (result.fetch.answered ? "HTTP " + std::to_string(result.fetch.status) + " " : "")
              << result.fetch.error << '\n';
  }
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
      std::cerr << "T04_Brand: " << result.rows << " rows (" << result.counted << " in the list, "
                << result.rejected << " rejected)\n";
    }
    return result;
  });
}

// Errors of the database or the crypto library end the command with a message.
template <typename Options>
std::function<int()> Guarded(int (*run)(const Options&), std::shared_ptr<Options> options) {
  return [run, options] {
    try {
      return run(*options);
    } catch (const DatabaseError&) {
      throw;  // main() shows it and ends with exit 2
    } catch (const std::exception& e) {
      std::cerr << "brisvane-cli: " << e.what() << '\n';
      return kFailed;
    }
  };
}

Command AddCategories(CLI::App& main) {
  CLI::App* app =
      AddCommand(main, "categories", "list the top categories, or the tree of one (--top N)");
  app->footer(
      "Without --top: the top-category list, each name after its list position.\n"
      "With --top N (or its name): the tree of top category N: tree position, category code, name\n"
      "(third-level names indented under their second-level category).");
  auto options = std::make_shared<CategoriesOptions>();
  AddDataDirOption(*app, options->dataDir);
  app->add_option_function<std::string>(
         "--top", [o = options.get()](const std::string& top) { o->top = top; },
         "show the tree of this top category: its list position or its name (レディース, say)")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->default_str("the top-category list");
  return {app, Guarded(&Categories, options)};
}

Command AddRebuild(CLI::App& main, const char* name, const char* summary,
                   int (*run)(const RebuildOptions&)) {
  CLI::App* app = AddCommand(main, name, summary);
  auto options = std::make_shared<RebuildOptions>();
  options->command = name;
  AddDataDirOption(*app, options->dataDir);
  app->add_flag("--force", options->force,
                "replace the rows even when fewer than 90 % of them were found");
  return {app, Guarded(run, options)};
}

}  // namespace

std::vector<Command> AddReferenceCommands(CLI::App& main) {
  return {
      AddCategories(main),
      AddRebuild(main, "rebuild-categories", "refill the category tables from the category page",
                 &RebuildCategories),
      AddRebuild(main, "rebuild-brands", "refill the brand table from the brand list",
                 &RebuildBrands),
  };
}

}  // namespace brisvane::cli
