#pragma once
// The two hidden maintenance commands as the window starts them. Each runs to
// its end on the window thread, on the window's database, and reports its
// progress through the status callback; it returns the closing message the
// window shows ("終了", or why the old rows were kept).
#include <functional>
#include <string>

#include "platform/DataPaths.h"

namespace brisvane {

class Prompter;
class ReferenceDatabase;
struct ShrinkQuestion;

using StatusReporter = std::function<void(const std::string& status)>;
using MaintenanceCommand =
    std::function<std::string(ReferenceDatabase& database, const StatusReporter& showStatus)>;

struct MaintenanceCommands {
  MaintenanceCommand rebuildCategories;  // btnGetCategory
  MaintenanceCommand rebuildBrands;      // btnGetBrand
};

// The category and brand rebuilds of the reference data, fetching from the
// hosts of db/service.ini under the data folder. A result that would shrink
// a table is put to the user through the prompter first. note gets the
// lines for standard error (skipped lines of db/service.ini, brand rows the
// database refused). paintPump, when given, lets the window draw (and nothing
// else) between the brands of the long brand list.
using NoteWriter = std::function<void(const std::string& line)>;
MaintenanceCommands RebuildCommands(const DataPaths& paths, Prompter& prompter,
                                    const NoteWriter& note, std::function<void()> paintPump = {});

// The question asked before a rebuild replaces rows with far fewer:
// `what` names the rows ("カテゴリ" or "ブランド").
std::string ShrinkQuestionText(const char* what, const ShrinkQuestion& rows);

}  // namespace brisvane
