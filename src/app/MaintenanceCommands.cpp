/*
 * Builds the category and brand rebuild commands the window runs against the reference database.
 * Each call loads the service settings, creates a scratch file in the database folder, puts a
 * paced HTTP fetcher and a proof maker into a RebuildContext, runs the rebuild and returns its
 * message. A sharp drop in row count is put to the user as a question whose default answer is No.
 */
#include "app/MaintenanceCommands.h"

#include <QCoreApplication>

#include "app/Prompter.h"

#include "engine/DpopProof.h"
#include "engine/FileMessages.h"
#include "engine/ServiceEndpoints.h"
#include "engine/Unicommon.h"
#include "platform/Pacer.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"

namespace brisvane {

namespace {

using Rebuild = RebuildResult (*)(ReferenceDatabase&, const RebuildContext&);

// keepPainting: the brand list is long, so the window repaints between brands;
// user input waits, so nothing else reaches the database meanwhile.
MaintenanceCommand MakeCommand(const DataPaths& paths, Prompter& prompter, Rebuild rebuild,
                               const char* what, bool keepPainting) {
  // paths is copied into the command, while prompter is held by reference and must outlive it.
  return [paths, &prompter, rebuild, what, keepPainting](ReferenceDatabase& database,
                                                         const StatusReporter& showStatus) {
    const ServiceConfig service = ServiceConfig::Load(paths.ServiceFile());
    std::optional<ScratchFile> scratch;
    try {
      scratch.emplace(ScratchFile::InFolder(paths.DbFolder()));
    } catch (const FileError& e) {
      // When the scratch file cannot be created, the command ends with that file message before
      // any fetch.
      return FileMessage(e.Failure(), FileRole::Scratch, FileStep::Create);
    }
    SleepPacer pacer;
    HttpFetch fetch(service, pacer);
    DpopProof proofs;
    RebuildContext context{service, fetch, *scratch, pacer, proofs,
                           [&](const std::string& status) {
                             showStatus(status);
                             if (keepPainting) {
                               QCoreApplication::processEvents(
                                   QEventLoop::ExcludeUserInputEvents);
                             }
                           }};
    context.confirmShrink = [&prompter, what](const ShrinkQuestion& rows) {
      return prompter.Ask(ShrinkQuestionText(what, rows), QStringLiteral("確認"),
                          PromptAnswer::No) == PromptAnswer::Yes;
    };
    // Only the result's message leaves the command; the pacer, fetcher, proofs and scratch file
    // end with this call.
    return rebuild(database, context).message;
  };
}

}  // namespace

QString ShrinkQuestionText(const char* what, const ShrinkQuestion& rows) {
  const QString name = QString::fromUtf8(what);
  // %1 appears twice, and arg fills both with the name; %2 and %3 take the fetched and registered
  // row counts.
  return QStringLiteral("取得した%1は%2件で、登録済みの%3件より大幅に少なくなっています。\n"
                        "登録済みの%1を置き換えますか？")
      .arg(name)
      .arg(rows.found)
      .arg(rows.current);
}

MaintenanceCommands RebuildCommands(const DataPaths& paths, Prompter& prompter) {
  return {MakeCommand(paths, prompter, &RebuildCategoryTables, "カテゴリ", false),
          MakeCommand(paths, prompter, &RebuildBrandTable, "ブランド", true)};
}

}  // namespace brisvane
