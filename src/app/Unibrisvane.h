#pragma once
// TFrmMain: the main window. This file holds its controls and its life
// (creation, after-show step, close); the layout, the filter controls and the
// category selector live in files of their own.
#include <QWidget>
#include <memory>

#include "app/Application.h"
#include "app/MaintenanceCommands.h"
#include "app/Taskbar.h"
#include "app/UpDownArrows.h"
#include "engine/SearchConditions.h"
#include "platform/DataPaths.h"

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
  bool DatabaseReady = false;    // the database file was there at creation
  int PerCategoryCount = CountCeiling;  // the confirmed count, 1 ... CountCeiling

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

  // Runs once the window is on the screen (queued after the first show).
  void AfterShow();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();             // MainWindowLayout.cpp
  void ConnectFilterControls();   // FilterControls.cpp
  void FormCreate();
  void LoadSettings();
  bool FormCloseQuery();
  void RunMaintenance(const MaintenanceCommand& command);
  // Connects a handler so that an exception it throws lands in the standard box.
  template <typename Signal, typename Sender, typename Fn>
  void Wire(Sender* sender, Signal signal, Fn handler);

  DataPaths m_paths;
  Prompter& m_prompter;
  MaintenanceCommands m_commands;
  std::unique_ptr<ReferenceDatabase> m_database;
  CategorySelector* m_categories = nullptr;  // child object
  Taskbar m_taskbar;
  bool m_afterShowQueued = false;
};

template <typename Signal, typename Sender, typename Fn>
void TFrmMain::Wire(Sender* sender, Signal signal, Fn handler) {
  connect(sender, signal, this, [this, handler](auto&&...) { RunGuarded(m_prompter, handler); });
}

}  // namespace brisvane
