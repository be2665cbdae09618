// The reference-data commands: the category lists as the window shows them,
// and the two rebuilds.
#include <unistd.h>

#include <exception>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Command.h"
#include "engine/CategoryTree.h"
#include "engine/DpopProof.h"
#include "engine/FileMessages.h"
#include "engine/ServiceEndpoints.h"
#include "engine/Unicommon.h"
#include "platform/DataPaths.h"
#include "platform/Pacer.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane::cli {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::unique_ptr<ReferenceDatabase> OpenDatabase(const DataPaths& paths) {
  if (!std::filesystem::exists(paths.DatabaseFile())) {
    std::cerr << "DBファイルの設定が正しくありません。 (" << paths.DatabaseFile().string()
              << " not found)\n";
    return nullptr;
  }
  return ReferenceDatabase::Open(paths.DatabaseFile());
}

int Categories(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::cout << "Usage: brisvane-cli categories [--top N] [--data-dir DIR]\n"
                 "  without --top: the top-category list, each name after its list position\n"
                 "  --top N: the tree of top category N: tree position, category code, name\n"
                 "           (third-level names indented under their second-level category)\n"
                 "  --data-dir DIR: the folder holding db/ (default: the program's folder)\n";
    return kDone;
  }
  CliOptions options(args, {"--top", "--data-dir"});
  auto top = options.Int("--top", 0, 1'000'000);
  if (!options.Ok()) {
    std::cerr << "brisvane-cli categories: " << options.Error() << "\n";
    return kUsage;
  }
  auto db = OpenDatabase(DataPathsOf(options));
  if (!db) return kFailed;
  if (!top) {
    // Position in the top-category list; 0 is the search over all categories.
    auto names = db->TopCategoryNames();
    for (std::size_t i = 0; i < names.size(); ++i) std::cout << i << '\t' << names[i] << '\n';
    return kDone;
  }
  // Numbered as the window numbers its tree: every node in display order.
  auto tree = BuildCategoryTree(db->CategoryTreeRows(*top));
  for (std::size_t i = 0; i < tree.size(); ++i) {
    std::cout << i << '\t' << tree[i].code << '\t' << (tree[i].level > 0 ? "  " : "")
              << Trim(tree[i].caption) << '\n';
  }
  return kDone;
}

using RebuildFunction = RebuildResult (*)(ReferenceDatabase&, const RebuildContext&);

int Rebuild(std::string_view command, const std::vector<std::string>& args, RebuildFunction rebuild) {
  if (WantsHelp(args)) {
    std::cout << "Usage: brisvane-cli " << command << " [--data-dir DIR]\n"
              << "  --data-dir DIR: the folder holding db/ (default: the program's folder)\n";
    return kDone;
  }
  CliOptions options(args, {"--data-dir"});
  if (!options.Ok()) {
    std::cerr << "brisvane-cli " << command << ": " << options.Error() << "\n";
    return kUsage;
  }
  DataPaths paths = DataPathsOf(options);
  auto db = OpenDatabase(paths);
  if (!db) return kFailed;

  ServiceConfig service = ServiceConfig::Load(paths.ServiceFile());
  HttpFetch fetch(service);
  std::optional<ScratchFile> scratch;
  try {
    scratch.emplace(ScratchFile::InFolder(paths.DbFolder()));
  } catch (const FileError& e) {
    std::cout << FileMessage(e.Failure(), FileRole::Scratch, FileStep::Create) << '\n';
    std::cerr << "brisvane-cli " << command << ": " << e.what() << '\n';
    return kFailed;
  }
  SleepPacer pacer;
  DpopProof proofs;
  const bool live = isatty(STDERR_FILENO) == 1;
  RebuildContext context{service, fetch, *scratch, pacer, proofs, [live](const std::string& status) {
                           if (live) std::cerr << '\r' << status << std::flush;
                         }};
  RebuildResult result = rebuild(*db, context);
  if (live) std::cerr << "\r\x1b[K";
  std::cout << result.message << '\n';
  if (!IsWholeAnswer(result.fetch)) {
    std::cerr << "download: "
              << (result.fetch.answered ? "HTTP " + std::to_string(result.fetch.status) + " " : "")
              << result.fetch.error << '\n';
  }
  return result.outcome == RebuildOutcome::Replaced ? kDone : kFailed;
}

int RebuildCategories(const std::vector<std::string>& args) {
  return Rebuild("rebuild-categories", args, [](ReferenceDatabase& db, const RebuildContext& c) {
    auto result = RebuildCategoryTables(db, c);
    if (result.outcome == RebuildOutcome::Replaced) {
      std::cerr << "T02_Category2: " << result.rows << " rows, T03_Category3: " << result.childRows
                << " rows\n";
    }
    return result;
  });
}

int RebuildBrands(const std::vector<std::string>& args) {
  return Rebuild("rebuild-brands", args, [](ReferenceDatabase& db, const RebuildContext& c) {
    auto result = RebuildBrandTable(db, c);
    if (result.outcome == RebuildOutcome::Replaced) {
      std::cerr << "T04_Brand: " << result.rows << " rows (" << result.counted << " in the list, "
                << result.rejected << " rejected)\n";
    }
    return result;
  });
}

// Errors of the database or the crypto library end the command with a message.
template <int (*F)(const std::vector<std::string>&)>
int Guarded(const std::vector<std::string>& args) {
  try {
    return F(args);
  } catch (const std::exception& e) {
    std::cerr << "brisvane-cli: " << e.what() << '\n';
    return kFailed;
  }
}

}  // namespace

std::vector<Command> ReferenceCommands() {
  return {
      {"categories", "list the top categories, or the tree of one (--top N)", &Guarded<Categories>},
      {"rebuild-categories", "refill the category tables from the category page",
       &Guarded<RebuildCategories>},
      {"rebuild-brands", "refill the brand table from the brand list", &Guarded<RebuildBrands>},
  };
}

}  // namespace brisvane::cli
