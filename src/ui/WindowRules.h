#pragma once
// The window's rules without a toolkit, and the front both views call. A view
// (Qt or Win32) owns the controls and forwards the user's actions to the
// handlers below; the rules change the controls only through the view.
//
// The front owns what the parts share (the view, the prompter, the data
// paths, the reference database, the queue of calls for the window thread)
// and the parts themselves, each handed what it works with:
//   CategoryRules    the top-category list and the category tree
//   FilterRules      the count box, the condition boxes, the seller and photo options
//   SettingsRules    the settings file
//   WindowWorkers    the window's side of the running workers
//   RunControlRules  start, cancel and clear, the lock, the end of a run
// Its own are the window's life (creation, the step after the first show,
// the close question) and the hidden maintenance buttons.
//
// Everything here runs on the window thread; a worker reaches it only
// through the RunHost of its run (WindowRun.h).
#include <memory>
#include <string>

#include "platform/DataPaths.h"
#include "platform/Pacer.h"
#include "run/SearchConditions.h"
#include "ui/CategoryRules.h"
#include "ui/FilterRules.h"
#include "ui/MaintenanceCommands.h"
#include "ui/Prompter.h"
#include "ui/RunControlRules.h"
#include "ui/SettingsRules.h"
#include "ui/WindowCalls.h"
#include "ui/WindowWorkers.h"

namespace brisvane {

class ReferenceDatabase;
class WindowView;

// The window's exit code when its database cannot be used (1: a second
// start, 2: a data folder refused).
inline constexpr int kDatabaseUnusableExit = 3;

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

  // ---- the parts and the shared pieces ----
  CategoryRules& Categories() { return m_categories; }
  FilterRules& Filters() { return m_filters; }
  SettingsRules& Settings() { return m_settings; }
  WindowWorkers& Workers() { return m_workers; }
  RunControlRules& RunControl() { return m_runControl; }
  ReferenceDatabase* Database() { return m_database.get(); }
  const DataPaths& Paths() const { return m_paths; }
  Prompter& Prompts() { return m_prompter; }
  WindowView& View() { return m_view; }

  // ---- state ----
  bool TaskbarProgress() const { return m_taskbar; }  // the taskbar entry can show progress
  // The database file was there and usable at creation.
  bool DatabaseReady() const { return m_databaseReady; }
  int PerCategoryCount() const { return m_filters.PerCategoryCount(); }
  RunEndState EndState() const { return m_runControl.EndState(); }
  const std::string& OutputPath() const { return m_runControl.OutputPath(); }

  // ---- lifecycle ----
  // Once the window is on the screen (the view posts it after the first show).
  void AfterShow();
  // The user asks to close the window: true when it may close (settings written).
  bool FormCloseQuery();

  // ---- filter controls (see FilterRules) ----
  void txtCountExit() { m_filters.txtCountExit(); }
  void UpdownChangingEx(UpDownDirection direction) { m_filters.UpdownChangingEx(direction); }
  void chkConditionAllClick() { m_filters.chkConditionAllClick(); }
  void chkConditionClick() { m_filters.chkConditionClick(); }
  void chkSellerClick() { m_filters.chkSellerClick(); }
  void chkImgSaveClick() { m_filters.chkImgSaveClick(); }
  void btnDirPathClick() { m_filters.btnDirPathClick(); }
  void SetCheckRunningHandler(ControlId box, bool checked) {
    m_filters.SetCheckRunningHandler(box, checked);
  }
  // The handler of a check box or button that was clicked (or toggled);
  // nothing for a control without one. Both views dispatch through it.
  void ControlClicked(ControlId id);
  // The view keeps a pasted or dropped text up to its first line break, and a
  // double-click selects the whole text; both are the view's own.

  // ---- category selector (see CategoryRules) ----
  void cmbCtgrClick() { m_categories.cmbCtgrClick(); }
  void chkItemClick() { m_categories.chkItemClick(); }
  void spbButtonClick(ControlId button) { m_categories.spbButtonClick(button); }
  // The user changed a node's mark (pointer or space key); the view has set it.
  void TreeNodeToggled(int position) { m_categories.NodeToggled(position); }

  // ---- maintenance ----
  void btnGetCategoryClick();
  void btnGetBrandClick();

  // ---- run control (see RunControlRules) ----
  void btnActionClick() { m_runControl.btnActionClick(); }
  void btnCancelClick() { m_runControl.btnCancelClick(); }
  void btnClearClick() { m_runControl.btnClearClick(); }
  void EndRun() { m_runControl.EndRun(); }
  void LockWindow() { m_runControl.LockWindow(); }
  void UnlockWindow() { m_runControl.UnlockWindow(); }
  RunForm Form() const { return m_runControl.Form(); }
  bool WorkerRunning() const { return m_workers.WorkerRunning(); }
  bool WorkerWaitingForWindow() const { return m_workers.WorkerWaitingForWindow(); }

  // The view's posted message: runs what other threads queued.
  void RunQueuedCalls() { m_calls.RunQueued(); }
  WindowCalls& Calls() { return m_calls; }

  // ---- settings file (see SettingsRules) ----
  void LoadSettings() { m_settings.LoadSettings(); }
  void SaveSettings() { m_settings.SaveSettings(); }

  // ---- seams ----
  // The pauses between requests (the program sleeps; tests record them).
  void SetPacer(Pacer& pacer) { m_workers.SetPacer(pacer); }

 private:
  void FormCreate();
  void RunMaintenance(const MaintenanceCommand& command);

  WindowView& m_view;
  DataPaths m_paths;
  Prompter& m_prompter;
  MaintenanceCommands m_commands;
  WindowCalls m_calls;
  std::unique_ptr<ReferenceDatabase> m_database;
  std::string m_databaseProblem;  // why the database cannot be used
  bool m_databaseReady = false;
  const bool m_taskbar;
  // The parts, each after what it is handed.
  CategoryRules m_categories;
  FilterRules m_filters;
  SettingsRules m_settings;
  WindowWorkers m_workers;
  RunControlRules m_runControl;
};

// A view's hold on the rules, for as long as both are there: made after the
// view and the rules, it attaches the view, and it detaches it before the
// rules are destroyed (their worker stop still calls on the view, which goes
// last). The owner of both (the program's entry point) keeps it beside them.
template <typename View>
class RulesAttachment {
 public:
  RulesAttachment(View& view, WindowRules& rules) : m_view(view) { m_view.Attach(rules); }
  ~RulesAttachment() { m_view.Detach(); }
  RulesAttachment(const RulesAttachment&) = delete;
  RulesAttachment& operator=(const RulesAttachment&) = delete;

 private:
  View& m_view;
};

}  // namespace brisvane
