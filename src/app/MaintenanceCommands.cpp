#include "app/MaintenanceCommands.h"

#include <QCoreApplication>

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
MaintenanceCommand MakeCommand(const DataPaths& paths, Rebuild rebuild, bool keepPainting) {
  return [paths, rebuild, keepPainting](ReferenceDatabase& database,
                                        const StatusReporter& showStatus) {
    const ServiceConfig service = ServiceConfig::Load(paths.ServiceFile());
    HttpFetch fetch(service);
    std::optional<ScratchFile> scratch;
    try {
      scratch.emplace(ScratchFile::InFolder(paths.DbFolder()));
    } catch (const FileError& e) {
      return FileMessage(e.Failure(), FileRole::Scratch, FileStep::Create);
    }
    SleepPacer pacer;
    DpopProof proofs;
    RebuildContext context{service, fetch, *scratch, pacer, proofs,
                           [&](const std::string& status) {
                             showStatus(status);
                             if (keepPainting) {
                               QCoreApplication::processEvents(
                                   QEventLoop::ExcludeUserInputEvents);
                             }
                           }};
    return rebuild(database, context).message;
  };
}

}  // namespace

MaintenanceCommands RebuildCommands(const DataPaths& paths) {
  return {MakeCommand(paths, &RebuildCategoryTables, false),
          MakeCommand(paths, &RebuildBrandTable, true)};
}

}  // namespace brisvane
