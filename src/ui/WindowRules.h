#pragma once
// The window's rules without a toolkit: what each handler does to the controls,
// locking and unlocking the window for a run, the run's start checks and its
// end report, the settings file, the category selector and the window's side
// of a running worker. A view (Qt or Win32) owns the controls and forwards
// the user's actions to the handlers below; the rules change the controls
// only through the view.
//
// Everything here runs on the window thread; a worker reaches it only
// through the RunHost of its run (WindowRun.h).
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "run/SearchConditions.h"
#include "net/ServiceEndpoints.h"
#include "run/CollectionWorker.h"
#include "platform/DataPaths.h"
#include "platform/Pacer.h"
#include "ui/CategoryRules.h"
#include "ui/MaintenanceCommands.h"
#include "ui/RunProgress.h"
#include "ui/WindowCalls.h"

namespace brisvane {

class Prompter;
class ReferenceDatabase;
class TokenSource;
class WindowView;
struct CsvFormat;
struct OpenedRun;
struct WindowRun;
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

class WindowRules {
 public:
  // The view's controls exist (built from ControlTable()) and show their
  // design-time state. FormCreate runs here.
  WindowRules(WindowView& view, DataPaths paths, Prompter& prompter,
              MaintenanceCommands commands = {});
  // Stops a worker that still runs without leaving it blocked on this thread.
  ~WindowRules();
  WindowRules(const WindowRules&) = delete;
  WindowRules& operator=(const WindowRules&) = delete;

  // ---- state ----
  bool TaskbarProgress = false;         // the taskbar entry can show progress
  bool DatabaseReady = false;           // the database file was there and usable at creation
  int PerCategoryCount = CountCeiling;  // the confirmed count, 1 ... CountCeiling
  RunEndState EndState = RunEndState::RunOk;
  std::string OutputPath;          // the CSV file of the current or last run
  std::string BrandCode;           // of the brand box at the last start, or empty
  std::vector<int> CategoryNodes;  // checked leaf positions at the last start

  CategoryRules& Categories() { return m_categories; }
  ReferenceDatabase* Database() { return m_database.get(); }
  const DataPaths& Paths() const { return m_paths; }
  Prompter& Prompts() { return m_prompter; }
  WindowView& View() { return m_view; }

  // ---- lifecycle ----
  // Once the window is on the screen (the view posts it after the first show).
  void AfterShow();
  // The user asks to close the window: true when it may close (settings written).
  bool FormCloseQuery();

  // ---- filter controls ----
  void txtCountExit();
  void UpdownChangingEx(UpDownDirection direction);
  void chkConditionAllClick();
  void chkConditionClick();
  void chkSellerClick();
  void chkImgSaveClick();
  void btnDirPathClick();
  // Sets a check box as a program's change of it would on a toolkit that
  // signals it: only when the mark changes, the box's own handler runs.
  void SetCheckRunningHandler(ControlId box, bool checked);
  // The handler of a check box or button that was clicked (or toggled);
  // nothing for a control without one. Both views dispatch through it.
  void ControlClicked(ControlId id);
  // The view keeps a pasted or dropped text up to its first line break, and a
  // double-click selects the whole text; both are the view's own.

  // ---- category selector (the view calls these; see CategoryRules) ----
  void cmbCtgrClick() { m_categories.cmbCtgrClick(); }
  void chkItemClick() { m_categories.chkItemClick(); }
  void spbButtonClick(ControlId button) { m_categories.spbButtonClick(button); }
  // The user changed a node's mark (pointer or space key); the view has set it.
  void TreeNodeToggled(int position) { m_categories.NodeToggled(position); }

  // ---- maintenance ----
  void btnGetCategoryClick();
  void btnGetBrandClick();

  // ---- run control ----
  void btnActionClick();  // StartRun
  void btnCancelClick();
  // The end of a run in the window: at the worker's end call, for a run
  // stopped before its worker started, and when the window is to close. The
  // run's report (FinishRun) and the window given back; a close during a run
  // first stops the worker and ends the run at its end call.
  void EndRun();
  void btnClearClick();
  // skippedItems: items of a finished run that wrote no row for want of an answer.
  void FinishRun(RunEndState state, int skippedItems = 0, const std::string& layoutLine = {});
  void LockWindow();
  void UnlockWindow();
  // The run's worker has not made its end call yet (it may not even have
  // started: it waits while the worker of a cancelled run is finishing).
  bool WorkerRunning() const;
  // The worker is blocked until this thread runs one of its calls.
  bool WorkerWaitingForWindow() const;
  // The snapshot a run works from, taken from the controls.
  SearchConditions Conditions() const;

  // ---- what a run reports, on the window thread ----
  void ResetProgress(int maximum);
  void StepProgress();
  void CountItems(int done, int limit);
  void ShowStatus(const std::string& text);
  void NotifyRunEnd(int generation);
  // Whether `generation` is the run the window still reports.
  bool ReportsRun(int generation) const;
  // The view's posted message: runs what other threads queued.
  void RunQueuedCalls() { m_calls.RunQueued(); }
  WindowCalls& Calls() { return m_calls; }

  // ---- settings file ----
  void LoadSettings();
  void SaveSettings();

  // ---- seams ----
  // The pauses between requests (the program sleeps; tests record them).
  void SetPacer(Pacer& pacer) { m_pacer = &pacer; }

 private:
  void FormCreate();
  void ApplyTreeList(const std::string& marks);
  struct ChosenOutput {
    std::string path;
    OutputStart start{};    // Replace unless the user chose to continue the file
    bool workbook = false;  // the workbook type was chosen: a workbook at the end too
  };
  std::optional<ChosenOutput> AskOutputFile(std::string proposedName);
  void PrepareService();
  void StartWorker(OpenedRun opened);
  void LaunchWhenFree();
  void DropWorker();
  void ReapRetired();
  void QueueReap();
  void StopWorkers();
  void RestoreCursor();
  bool StillAskedAbout(int generation) const;
  WindowRun* FindRun(int generation) const;
  void RunMaintenance(const MaintenanceCommand& command);
  void TakeEndedRunSummary();
  void WriteRunOutputs();
  void WriteRunLogFile();
  std::string ProducedLine() const;

  // What the settings ask of a run beside its CSV file (Xlsx=1, Report=1),
  // and what the report needs to tell the run's new rows from the file's.
  struct RunOutputs {
    bool workbook = false;
    bool report = false;
    SearchConditions conditions;
    std::string brandText;
    std::unordered_set<std::string> knownBefore;
  };

  WindowView& m_view;
  DataPaths m_paths;
  Prompter& m_prompter;
  MaintenanceCommands m_commands;
  WindowCalls m_calls;
  std::unique_ptr<ReferenceDatabase> m_database;
  std::string m_databaseProblem;  // why a database file that is there cannot be used
  CategoryRules m_categories;

  // Runs. One token source for the program run: tokens outlive a run.
  std::optional<ServiceConfig> m_service;  // db/service.ini, read at the first start
  std::unique_ptr<TokenSource> m_tokens;
  SleepPacer m_sleepPacer;
  Pacer* m_pacer = &m_sleepPacer;
  int m_lastGeneration = 0;
  std::unique_ptr<WindowRun> m_run;  // the worker reference
  std::string m_runFailure;          // the message of a run that ended as OutputFailed
  std::vector<std::unique_ptr<WindowRun>> m_retired;  // reported, maybe still finishing
  std::string m_saveFolder;  // of the last file chosen for a run; the dialog opens there
  RunOutputs m_outputs;      // of the current or last run
  RunProgress m_progress;    // the bar of the current run
  std::optional<RunSummary> m_lastSummary;  // of the last run whose end call came
  std::string m_workbookPath;               // the last run's workbook, when one was written
  std::string m_logLine;                    // names the last run's log, when something failed
  int m_knownStreak = kDefaultKnownStreak;  // KnownStreak: see SearchConditions::knownStreak
  bool m_cursorSaved = false;
  bool m_closing = false;  // the window is going away: run calls do nothing
};

// Runs a handler; an exception it throws goes to the standard box (the
// application title as caption, the exception's message as text) and the
// message loop goes on.
void ShowException(Prompter& prompter, std::exception_ptr error);
template <typename Fn>
void RunGuarded(Prompter& prompter, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    ShowException(prompter, std::current_exception());
  }
}

inline constexpr const char* kApplicationTitle = "Brisvane";

}  // namespace brisvane
