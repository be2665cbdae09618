#pragma once
// What the window rules ask of a window toolkit. A view owns the controls of
// ControlTable() and carries out these calls on the window thread; it calls
// the rules' handlers when the user acts (see WindowRules.h).
//
// A change the rules make through the view never runs a handler: the rules
// run the handlers themselves where a change should have its effect.
#include <string>
#include <vector>

#include "run/SearchConditions.h"
#include "ui/ControlTable.h"

namespace brisvane {

enum class TaskbarState { None, Indeterminate, Normal, Error, Paused };

class WindowView {
 public:
  virtual ~WindowView() = default;

  // ---- any control ----
  virtual bool Enabled(ControlId id) const = 0;
  virtual void SetEnabled(ControlId id, bool enabled) = 0;
  // Edits, labels, the status line; a list's current item text.
  virtual std::string Text(ControlId id) const = 0;
  virtual void SetText(ControlId id, const std::string& utf8) = 0;
  // Moves the focus; a box losing it runs its exit handler (txtCount) first.
  virtual void SetFocus(ControlId id) = 0;

  // ---- check boxes ----
  virtual bool Checked(ControlId id) const = 0;
  virtual void SetChecked(ControlId id, bool checked) = 0;

  // ---- drop-down lists ----
  virtual int ListIndex(ControlId id) const = 0;  // -1: nothing selected
  // An index outside the items leaves the list without a selection.
  virtual void SetListIndex(ControlId id, int index) = 0;
  virtual void SetListItems(ControlId id, const std::vector<std::string>& items) = 0;

  // ---- the category tree (nodes by position, parents before children) ----
  // Replaces every node: all unchecked and collapsed.
  virtual void SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) = 0;
  virtual bool NodeChecked(int position) const = 0;
  virtual void SetNodeChecked(int position, bool checked) = 0;
  // Shows a clear node as partly checked, or as plainly clear again; it
  // stays unchecked for NodeChecked. A checked node keeps its mark.
  virtual void SetNodePartlyChecked(int position, bool partly) = 0;
  virtual void ExpandNode(int position) = 0;
  virtual void ExpandAll(bool expand) = 0;
  // Selects the node; with scrollToTop it is also scrolled to the top row.
  virtual void SetCurrentNode(int position, bool scrollToTop) = 0;

  // ---- progress bar ----
  virtual int ProgressValue() const = 0;
  virtual int ProgressMaximum() const = 0;
  virtual void SetProgress(int value, int maximum) = 0;

  // ---- the rest of the window ----
  // The status line in the window's normal text colour.
  virtual void ResetStatusColour() = 0;
  // The hint of img01 and whether it shows.
  virtual void SetHint(const std::string& utf8) = 0;
  virtual void SetWindowTitle(const std::string& utf8) = 0;
  virtual void SetHintEnabled(bool enabled) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Draws the window now (a handler that blocks the window thread for a while).
  virtual void RepaintNow() = 0;
  // The default photo folder of this edition.
  virtual std::string DefaultPhotoFolder() const = 0;
  // The folder the save dialog opens in while none is remembered (the
  // user's home folder; on Windows the documents folder, ドキュメント).
  virtual std::string HomeFolder() const { return DefaultPhotoFolder(); }

  // ---- desktop ----
  virtual void Beep() = 0;
  virtual void Alert() = 0;  // flashes the taskbar entry until the window is active
  // A line for whoever started the program (standard error), for what needs
  // no box: a line of db/service.ini that was skipped, a photo not saved.
  virtual void Note(const std::string& line) = 0;
  virtual bool OpenFile(const std::string& utf8Path) = 0;  // in the user's program for it
  virtual bool TaskbarAvailable() = 0;                     // asked once, at creation
  virtual void SetTaskbarState(TaskbarState state) = 0;
  virtual void SetTaskbarProgress(long long completed, long long total) = 0;

  // ---- the window thread ----
  // Ends the message loop without closing the window (no close question, no
  // settings written); the program then ends with exitCode.
  virtual void EndProgram(int exitCode = 0) = 0;
  // Some thread queued calls for the window thread: have the window thread run
  // WindowRules::RunQueuedCalls() soon (a posted message). Any thread.
  virtual void WakeWindowThread() = 0;
};

}  // namespace brisvane
