#pragma once
// TFrmMain: the main window. This file holds its controls and its life
// (creation, after-show step, close); the layout, the filter controls, the
// category selector, the settings file and the run control live in files of
// their own.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DesktopActions.h"
#include "app/MaintenanceCommands.h"
#include "app/Taskbar.h"
#include "app/UpDownArrows.h"
#include "engine/SearchConditions.h"
#include "engine/ServiceEndpoints.h"
#include "platform/DataPaths.h"
#include "platform/Pacer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace brisvane {

class CategorySelector;
class Prompter;
class ReferenceDatabase;
class TCategoryTree;
class THintIcon;
class TMyEdit;
class TokenSource;
struct WindowRun;
struct RunFiles;
struct CsvFormat;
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

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 536;
  static constexpr int kClientHeight = 536;

  TFrmMain(DataPaths paths, Prompter& prompter, MaintenanceCommands commands = {},
           QWidget* parent = nullptr);
  ~TFrmMain() override;

  // ---- designed controls (owned by the window) ----
  QGroupBox* grp01 = nullptr;
  QLabel* lblWord = nullptr;
  QLineEdit* txtWord = nullptr;
  QLabel* lblBrand = nullptr;
  QLineEdit* txtBrand = nullptr;
  QLabel* lblPrice = nullptr;
  TMyEdit* txtPriceMin = nullptr;
  QLabel* lblPriceBar = nullptr;
  TMyEdit* txtPriceMax = nullptr;
  QLabel* lblShipping = nullptr;
  QComboBox* cmbShipping = nullptr;
  QLabel* lblItemStatus = nullptr;
  QComboBox* cmbStatus = nullptr;
  QLabel* lblOrder = nullptr;
  QComboBox* cmbOrder = nullptr;

  QCheckBox* chkConditionAll = nullptr;
  QGroupBox* grp02 = nullptr;
  QCheckBox* chkCondition1 = nullptr;
  QCheckBox* chkCondition2 = nullptr;
  QCheckBox* chkCondition3 = nullptr;
  QCheckBox* chkCondition4 = nullptr;
  QCheckBox* chkCondition5 = nullptr;
  QCheckBox* chkCondition6 = nullptr;

  QGroupBox* grp03 = nullptr;
  QLabel* lblCount = nullptr;
  TMyEdit* txtCount = nullptr;
  TUpDown* Updown = nullptr;
  QCheckBox* chkSeller = nullptr;
  THintIcon* img01 = nullptr;
  QLabel* lblSeller = nullptr;
  QLineEdit* txtSeller = nullptr;
  QCheckBox* chkImgSave = nullptr;
  QLineEdit* txtDirPath = nullptr;
  QPushButton* btnDirPath = nullptr;

  QPushButton* btnAction = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnCancel = nullptr;

  QLabel* lblCtgr = nullptr;
  QComboBox* cmbCtgr = nullptr;
  QCheckBox* chkItem = nullptr;
  QToolButton* spbCollapse = nullptr;
  QToolButton* spbExpand = nullptr;
  TCategoryTree* TreeView = nullptr;

  QLabel* lblStatus = nullptr;
  QProgressBar* prgBar = nullptr;
  QPushButton* btnGetCategory = nullptr;
  QPushButton* btnGetBrand = nullptr;

  // ---- state ----
  bool TaskbarProgress = false;  // the taskbar entry can show progress
  bool DatabaseReady = false;    // the database file was there and usable at creation
  int PerCategoryCount = CountCeiling;  // the confirmed count, 1 ... CountCeiling
  RunEndState EndState = RunEndState::RunOk;
  std::string OutputPath;        // the CSV file of the current or last run
  std::string BrandCode;         // of the brand box at the last start, or empty
  std::string CategoryNodeList;  // checked leaf positions, each followed by ","

  CategorySelector& Categories() { return *m_categories; }
  ReferenceDatabase* Database() { return m_database.get(); }
  Taskbar& TaskbarEntry() { return m_taskbar; }
  const DataPaths& Paths() const { return m_paths; }
  Prompter& Prompts() { return m_prompter; }

  // The default photo folder: the user's home folder with a trailing "/".
  static QString DefaultPhotoFolder();
  // The controls in tab order, as the window chains them.
  QList<QWidget*> TabOrder() const;

  // ---- filter controls ----
  void txtCountExit();
  void UpdownChangingEx(UpDownDirection direction);
  void chkConditionAllClick();
  void chkConditionClick();
  void chkSellerClick();
  void chkImgSaveClick();
  void btnDirPathClick();

  // ---- maintenance ----
  void btnGetCategoryClick();
  void btnGetBrandClick();

  // ---- run control ----
  void btnActionClick();  // StartRun
  void btnCancelClick();  // also the end of every run
  void btnClearClick();
  // skippedItems: items of a finished run that wrote no row for want of an answer.
  void FinishRun(RunEndState state, int skippedItems = 0);
  void LockWindow();
  void UnlockWindow();
  // The run's worker has not made its end call yet (it may not even have
  // started: it waits while the worker of a cancelled run is finishing).
  bool WorkerRunning() const;
  // The worker is blocked until this thread runs one of its calls.
  bool WorkerWaitingForWindow() const;
  // The snapshot a run works from, taken from the controls.
  SearchConditions Conditions() const;

  // ---- what a run reports, on the window thread (WindowRunHost brings it) ----
  void ResetProgress(int maximum);
  void StepProgress();
  void ShowStatus(const std::string& text);
  std::optional<std::string> ReadTopCategoryCode(int position);
  void NotifyRunEnd(int generation);
  // Whether `generation` is the run the window still reports.
  bool ReportsRun(int generation) const;

  // ---- seams ----
  // The pauses between requests (the program sleeps; tests record them).
  void SetPacer(Pacer& pacer) { m_pacer = &pacer; }
  void SetDesktopActions(DesktopActions actions) { m_desktop = std::move(actions); }

  // ---- settings file ----
  void LoadSettings();
  void SaveSettings();

  // Runs once the window is on the screen (queued after the first show).
  void AfterShow();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();             // MainWindowLayout.cpp
  void ConnectFilterControls();   // FilterControls.cpp
  void FormCreate();
  bool FormCloseQuery();
  void ConnectRunControl();  // RunControl.cpp
  struct ChosenOutput {
    std::string path;
    OutputStart start{};  // Replace unless the user chose to continue the file
  };
  std::optional<ChosenOutput> AskOutputFile(QString proposedName);
  void PrepareService();
  void StartWorker(SearchConditions conditions, RunFiles files, const CsvFormat& format);
  void LaunchWhenFree();
  void DropWorker();
  void ReapRetired();
  void QueueReap();
  void StopWorkers();
  void RestoreCursor();
  WindowRun* FindRun(int generation) const;
  void RunMaintenance(const MaintenanceCommand& command);
  // Connects a handler so that an exception it throws lands in the standard box.
  template <typename Signal, typename Sender, typename Fn>
  void Wire(Sender* sender, Signal signal, Fn handler);

  DataPaths m_paths;
  Prompter& m_prompter;
  MaintenanceCommands m_commands;
  std::unique_ptr<ReferenceDatabase> m_database;
  QString m_databaseProblem;  // why a database file that is there cannot be used
  CategorySelector* m_categories = nullptr;  // child object
  Taskbar m_taskbar;
  bool m_afterShowQueued = false;

  // Runs. One token source for the program run: tokens outlive a run.
  std::optional<ServiceConfig> m_service;  // db/service.ini, read at the first start
  std::unique_ptr<TokenSource> m_tokens;
  SleepPacer m_sleepPacer;
  Pacer* m_pacer = &m_sleepPacer;
  DesktopActions m_desktop = DesktopActions::System();
  int m_lastGeneration = 0;
  std::unique_ptr<WindowRun> m_run;                 // the worker reference
  std::string m_runFailure;  // the message of a run that ended as OutputFailed
  std::vector<std::unique_ptr<WindowRun>> m_retired;  // reported, maybe still finishing
  QString m_saveFolder;  // of the last file chosen for a run; the dialog opens there
  bool m_cursorSaved = false;
  bool m_closing = false;  // the window is going away: run calls do nothing
};

template <typename Signal, typename Sender, typename Fn>
void TFrmMain::Wire(Sender* sender, Signal signal, Fn handler) {
  connect(sender, signal, this, [this, handler](auto&&...) { RunGuarded(m_prompter, handler); });
}

}  // namespace brisvane
