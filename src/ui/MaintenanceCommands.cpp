/*
 * Builds the two maintenance commands as closures over the data paths, prompter and note writer.
 * When run, each one opens the rebuild setup and wires status, shrink confirmation and
 * rejected-row notes into the rebuild context. It then returns the rebuild's message, or the
 * setup's refusal.
 */
#include "ui/MaintenanceCommands.h"

#include "net/FileMessages.h"
#include "net/ServiceEndpoints.h"
#include "refdata/RebuildSetup.h"
#include "refdata/BrandRebuild.h"
#include "refdata/CategoryRebuild.h"
#include "ui/Prompter.h"

namespace brisvane {

namespace {

using Rebuild = RebuildResult (*)(ReferenceDatabase&, const RebuildContext&);

// keepPainting: the brand list is long, so the window repaints between brands
// (the pump); user input waits, so nothing else reaches the database meanwhile.
MaintenanceCommand MakeCommand(const DataPaths& paths, Prompter& prompter, const NoteWriter& note,
                               Rebuild rebuild, const char* what,
                               std::function<void()> keepPainting) {
  // The prompter is captured by reference, so it must outlive the returned command; the other
  // captures are copies.
  return [paths, &prompter, note, rebuild, what, keepPainting](ReferenceDatabase& database,
                                                               const StatusReporter& showStatus) {
    for (const std::string& warning : ServiceFileWarnings(paths.ServiceFile())) note(warning);
    RebuildSetupOpened opened = RebuildSetup::Open(paths);
    // When the setup does not open, the command ends with its refusal message and no rebuild runs.
    if (!opened.setup) return opened.refusal.message;
    RebuildContext context = opened.setup->Context([&](const std::string& status) {
      showStatus(status);
      if (keepPainting) keepPainting();
    });
    // Only a Yes lets a shrinking result replace the registered rows; No is the preset answer.
    context.confirmShrink = [&prompter, what](const ShrinkQuestion& rows) {
      return prompter.Ask(ShrinkQuestionText(what, rows), "確認", PromptAnswer::No) ==
             PromptAnswer::Yes;
    };
    context.rejectedRow = note;
    return rebuild(database, context).message;
  };
}

}  // namespace

std::string ShrinkQuestionText(const char* what, const ShrinkQuestion& rows) {
  const std::string name = what;
  return "取得した" + name + "は" + std::to_string(rows.found) + "件で、登録済みの" +
         std::to_string(rows.current) + "件より大幅に少なくなっています。\n登録済みの" + name +
         "を置き換えますか？";
}

MaintenanceCommands RebuildCommands(const DataPaths& paths, Prompter& prompter,
                                    const NoteWriter& note, std::function<void()> paintPump) {
  // Only the brand rebuild gets the paint pump; the category rebuild passes none.
  return {MakeCommand(paths, prompter, note, &RebuildCategoryTables, "カテゴリ", nullptr),
          MakeCommand(paths, prompter, note, &RebuildBrandTable, "ブランド", std::move(paintPump))};
}

}  // namespace brisvane
