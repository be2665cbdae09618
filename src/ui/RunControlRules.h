#pragma once
// The run control's rules: the start, cancel and clear buttons, locking the
// window for a run, the snapshot of conditions a run works from, the end of a
// run in the window and its report, and what a run leaves beside its CSV file
// (its log, and the workbook and report the settings ask for).
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/DataPaths.h"
#include "run/CollectionWorker.h"
#include "run/RunEnd.h"
#include "run/RunForm.h"
#include "run/RunRequest.h"
#include "run/SearchConditions.h"

namespace brisvane {

class CategoryRules;
class FilterRules;
class Prompter;
class ProfileFile;
class ReferenceDatabase;
class SettingsRules;
class WindowView;
class WindowWorkers;
enum class OutputStart : int;

// How the current or last run ends.
enum class RunEndState : int {
  RunOk = 0,            // running; at the end: rows were written
  RunEmpty = 1,         // the run wrote no row
  RunCancelled = 2,     // the user stopped the run
  CloseRequested = 5,   // the user confirmed closing the window during a run
  CloseStopping = 6,    // the worker was told to stop because the window closes
  OutputFailed = 8,     // a CSV write failed; the worker's message says why
  SiteUnreachable = 9,  // the marketplace could not be reached (rows written stay)
  AccessRefused = 10,   // the marketplace answered 403: the run stopped at once
};

class RunControlRules {
 public:
  // The parts it works with: the selector, the filters (the count box), the
  // settings (the save folder, the close) and the workers. taskbar: the
  // taskbar entry can show progress.
  RunControlRules(WindowView& view, const DataPaths& paths, Prompter& prompter,
                  CategoryRules& categories, FilterRules& filters, SettingsRules& settings,
                  WindowWorkers& workers, bool taskbar)
      : m_view(view),
        m_paths(paths),
        m_prompter(prompter),
        m_categories(categories),
        m_filters(filters),
        m_settings(settings),
        m_workers(workers),
        m_taskbar(taskbar) {}

  // The database a start reads the brand and top category codes from; null
  // while there is none.
  void SetDatabase(ReferenceDatabase* database) { m_database = database; }

  RunEndState EndState() const { return m_endState; }
  // The CSV file of the current or last run.
  const std::string& OutputPath() const { return m_outputPath; }
  void SetOutputPath(std::string path) { m_outputPath = std::move(path); }

  // Handlers.
  void btnActionClick();  // StartRun
  void btnCancelClick();
  void btnClearClick();

  // The end of a run in the window: at the worker's end call, for a run
  // stopped before its worker started, and when the window is to close. The
  // run's report (FinishRun) and the window given back; a close during a run
  // first stops the worker and ends the run at its end call.
  void EndRun();
  // skippedItems: items of a finished run that wrote no row for want of an answer.
  void FinishRun(RunEndState state, int skippedItems = 0, const std::string& layoutLine = {});
  // The user asks to close the window while a run goes on: on Yes the run
  // stops, and the program ends at its end call.
  void CloseDuringRun();
  // A run's worker could not start: the window is given back.
  void GiveBackWindow();

  void LockWindow();
  void UnlockWindow();
  void RestoreCursor();
  // The form a run starts from, as the controls hold it.
  RunForm Form() const;

 private:
  struct ChosenOutput {
    std::string path;
    std::string folder;     // remembered once the run could open the file
    OutputStart start{};    // Replace unless the user chose to continue the file
    bool workbook = false;  // the workbook type was chosen: a workbook at the end too
  };
  bool PassStartChecks(RunForm& form, StartValues& values);
  bool ServiceReady();
  std::optional<ChosenOutput> AskOutputFile(std::string proposedName);
  RunOutputs OutputsOf(const ProfileFile& settings, const ChosenOutput& chosen,
                       const std::string& brandText) const;
  bool ReadTopCategoryCode(SearchConditions& conditions);
  void StartRun(RunOutputs outputs, OpenedRun run);
  bool StillAskedAbout(int generation) const;
  void MakeRunOutputs();
  std::string ProducedText(const RunEnd& end) const;
  std::string ProducedLine() const;
  std::string OlderWorkbookLine() const;

  WindowView& m_view;
  const DataPaths& m_paths;
  Prompter& m_prompter;
  CategoryRules& m_categories;
  FilterRules& m_filters;
  SettingsRules& m_settings;
  WindowWorkers& m_workers;
  const bool m_taskbar;
  ReferenceDatabase* m_database = nullptr;

  RunEndState m_endState = RunEndState::RunOk;
  std::string m_outputPath;                 // the CSV file of the current or last run
  std::string m_runFailure;                 // the message of a run that ended as OutputFailed
  RunOutputs m_outputs;                     // what the current or last run asks beside its file
  std::optional<RunSummary> m_lastSummary;  // of the last run whose end call came
  RunEnd m_end;                             // what the last run's end made
  std::string m_olderWorkbook;              // the name of a workbook an earlier run left
  std::string m_logLine;                    // names the last run's log, when something failed
  bool m_cursorSaved = false;
};

}  // namespace brisvane
