#pragma once
// QtWindowView: the main window on Qt. It owns the widgets of ControlTable() and
// is the view of the toolkit-free WindowRules: each widget's signal runs the
// rules' handler, and the rules change the widgets through the WindowView
// calls (with the widgets' signals blocked). The view and the rules are the
// entry point's: the rules are made on the view and attached to it, and
// detached before they go (RulesAttachment); unattached, a signal does nothing. The layout's Qt
// touches live in MainWindowLayout.cpp, the signal wiring in ConnectHandlers.cpp.
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopActions.h"
#include "app/Taskbar.h"
#include "app/UpDownArrows.h"
#include "ui/WindowRules.h"
#include "ui/WindowView.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

namespace brisvane {

class Prompter;
class CategoryTreeControl;
class HintIcon;
class NumberEdit;

class QtWindowView : public QWidget, public WindowView {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = brisvane::kClientWidth;
  static constexpr int kClientHeight = brisvane::kClientHeight;

  explicit QtWindowView(Prompter& prompter, QWidget* parent = nullptr);

  // ---- designed controls (owned by the window) ----
  QGroupBox* grp01 = nullptr;
  QLabel* lblWord = nullptr;
  QLineEdit* txtWord = nullptr;
  QLabel* lblBrand = nullptr;
  QLineEdit* txtBrand = nullptr;
  QLabel* lblPrice = nullptr;
  NumberEdit* txtPriceMin = nullptr;
  QLabel* lblPriceBar = nullptr;
  NumberEdit* txtPriceMax = nullptr;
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
  NumberEdit* txtCount = nullptr;
  UpDownArrows* Updown = nullptr;
  QCheckBox* chkSeller = nullptr;
  HintIcon* img01 = nullptr;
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
  CategoryTreeControl* TreeView = nullptr;

  QLabel* lblStatus = nullptr;
  QProgressBar* prgBar = nullptr;
  QPushButton* btnGetCategory = nullptr;
  QPushButton* btnGetBrand = nullptr;

  // The rules behind the widgets: state, handlers, runs, settings.
  void Attach(WindowRules& rules) { m_rules = &rules; }
  void Detach() { m_rules = nullptr; }
  WindowRules& Rules() { return *m_rules; }
  const WindowRules& Rules() const { return *m_rules; }

  QWidget* Widget(ControlId id) const { return m_widgets[static_cast<std::size_t>(id)]; }
  // The tree's node at a position, null outside the tree; and back.
  QTreeWidgetItem* TreeNode(int position) const;
  int PositionOfNode(const QTreeWidgetItem* node) const;  // -1 when not a node
  // The controls in tab order, as the window chains them.
  QList<QWidget*> TabOrder() const;

  Taskbar& TaskbarEntry() { return m_taskbar; }
  void SetDesktopActions(DesktopActions actions) { m_desktop = std::move(actions); }

  // ---- WindowView ----
  bool Enabled(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  std::string Text(ControlId id) const override;
  void SetText(ControlId id, const std::string& utf8) override;
  void SetFocus(ControlId id) override;
  bool Checked(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;
  int ListIndex(ControlId id) const override;
  void SetListIndex(ControlId id, int index) override;
  void SetListItems(ControlId id, const std::vector<std::string>& items) override;
  void SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) override;
  bool NodeChecked(int position) const override;
  void SetNodeChecked(int position, bool checked) override;
  void SetNodePartlyChecked(int position, bool partly) override;
  void ExpandNode(int position) override;
  void ExpandAll(bool expand) override;
  void SetCurrentNode(int position, bool scrollToTop) override;
  int ProgressValue() const override;
  int ProgressMaximum() const override;
  void SetProgress(int value, int maximum) override;
  void ResetStatusColour() override;
  void SetHint(const std::string& utf8) override;
  void SetWindowTitle(const std::string& utf8) override;
  void SetHintEnabled(bool enabled) override;
  void SetBusyCursor(bool busy) override;
  void RepaintNow() override;
  // The user's home folder with a trailing "/".
  std::string DefaultPhotoFolder() const override;
  std::string HomeFolder() const override;
  void Beep() override;
  void Alert() override;
  void Note(const std::string& line) override;
  bool OpenFile(const std::string& utf8Path) override;
  bool TaskbarAvailable() override;
  void SetTaskbarState(TaskbarState state) override;
  void SetTaskbarProgress(long long completed, long long total) override;
  void EndProgram(int exitCode = 0) override;
  void WakeWindowThread() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();      // MainWindowLayout.cpp
  void ConnectHandlers();  // ConnectHandlers.cpp
  // Runs a handler of the attached rules, so that an exception it throws
  // lands in the standard box; nothing without rules.
  template <typename Fn>
  void Handle(Fn&& handler);
  // Connects a signal to a handler of the rules (run as Handle runs it).
  template <typename Sender, typename Signal, typename Fn>
  void Wire(Sender* sender, Signal signal, Fn handler);

  Prompter& m_prompter;
  std::array<QWidget*, kControlCount> m_widgets{};
  std::vector<QTreeWidgetItem*> m_nodes;  // the tree's nodes by position; owned by the tree
  Taskbar m_taskbar;
  DesktopActions m_desktop = DesktopActions::System();
  bool m_afterShowQueued = false;
  WindowRules* m_rules = nullptr;  // attached by the owner of both
};

template <typename Fn>
void QtWindowView::Handle(Fn&& handler) {
  if (m_rules) RunGuarded(m_prompter, [this, &handler] { handler(*m_rules); });
}

template <typename Sender, typename Signal, typename Fn>
void QtWindowView::Wire(Sender* sender, Signal signal, Fn handler) {
  connect(sender, signal, this, [this, handler](auto&&...) { Handle(handler); });
}

}  // namespace brisvane
