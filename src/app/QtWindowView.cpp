/*
 * Implements the WindowView calls on the main window's widgets and forwards window events to the
 * attached WindowRules. Widgets are found by ControlId through m_widgets, and tree nodes by
 * position through m_nodes, which SetTreeNodes rebuilds. Setters block the widget's signals, so a
 * change the rules make does not run the rules' handler again. Show and close events, and wake-ups
 * posted from other threads, reach the rules through Handle, which does nothing while no rules are
 * attached.
 */
#include "app/QtWindowView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QUrl>
#include <iostream>

#include "app/CategoryTreeControl.h"
#include "app/HintIcon.h"
#include "ui/Prompter.h"

namespace brisvane {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

QtWindowView::QtWindowView(Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompter(prompter) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFixedSize(kClientWidth, kClientHeight);  // not resizable, no maximise
  // primaryScreen may be null when there is no screen; the window then stays where Qt places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().topLeft());
  }
  // Layout first, so every widget exists before handlers are connected to its signals.
  BuildLayout();
  ConnectHandlers();
}

void QtWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show event queues AfterShow; later show events do not.
  if (m_afterShowQueued) return;
  m_afterShowQueued = true;
  // Queued, so it runs from the event loop once the window is up.
  QMetaObject::invokeMethod(
      this, [this] { Handle([](WindowRules& rules) { rules.AfterShow(); }); },
      Qt::QueuedConnection);
}

void QtWindowView::closeEvent(QCloseEvent* event) {
  // Stays true when no rules are attached, since Handle then runs nothing, so the window closes.
  bool allowed = true;
  Handle([&allowed](WindowRules& rules) { allowed = rules.FormCloseQuery(); });
  if (allowed) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- any control ----

bool QtWindowView::Enabled(ControlId id) const { return Widget(id)->isEnabled(); }

void QtWindowView::SetEnabled(ControlId id, bool enabled) { Widget(id)->setEnabled(enabled); }

// The casts are tried in order: a line edit's text, a list's current item text, a label's, then a
// button's; any other widget gives an empty string.
std::string QtWindowView::Text(ControlId id) const {
  QWidget* widget = Widget(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  return {};
}

void QtWindowView::SetText(ControlId id, const std::string& utf8) {
  QWidget* widget = Widget(id);
  // Blocked so that text set by the rules emits no textChanged into a handler.
  const QSignalBlocker quiet(widget);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(Q(utf8));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(Q(utf8));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(Q(utf8));
  }
}

void QtWindowView::SetFocus(ControlId id) { Widget(id)->setFocus(Qt::OtherFocusReason); }

// ---- check boxes and lists ----

bool QtWindowView::Checked(ControlId id) const {
  const auto* box = qobject_cast<const QAbstractButton*>(Widget(id));
  // A widget that is not a button reads as unchecked.
  return box && box->isChecked();
}

void QtWindowView::SetChecked(ControlId id, bool checked) {
  auto* box = qobject_cast<QAbstractButton*>(Widget(id));
  if (!box) return;
  const QSignalBlocker quiet(box);
  box->setChecked(checked);
}

int QtWindowView::ListIndex(ControlId id) const {
  const auto* list = qobject_cast<const QComboBox*>(Widget(id));
  // -1 both for a widget that is not a list and for a list with no current item.
  return list ? list->currentIndex() : -1;
}

void QtWindowView::SetListIndex(ControlId id, int index) {
  auto* list = qobject_cast<QComboBox*>(Widget(id));
  if (!list) return;
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(index);  // outside the items: no selection
}

void QtWindowView::SetListItems(ControlId id, const std::vector<std::string>& items) {
  auto* list = qobject_cast<QComboBox*>(Widget(id));
  if (!list) return;
  const QSignalBlocker quiet(list);
  // clear and addItems both run under the blocker, so the index changes they cause emit nothing.
  list->clear();
  QStringList names;
  for (const std::string& item : items) names << Q(item);
  list->addItems(names);
}

// ---- the category tree ----

void QtWindowView::SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) {
  // Blocked through the whole rebuild, so neither clear nor setting each check state reaches the
  // rules.
  const QSignalBlocker quiet(TreeView);
  // m_nodes holds raw pointers owned by the tree, so it is emptied before the tree deletes the old
  // items.
  m_nodes.clear();
  TreeView->clear();
  // An empty list leaves the tree empty without touching its updates.
  if (nodes.empty()) return;
  TreeView->setUpdatesEnabled(false);
  // The guard turns updates back on however the function returns, also if an allocation throws
  // mid-loop.
  const auto redraw = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
  m_nodes.reserve(nodes.size());
  for (const TreeNodeInfo& info : nodes) {
    auto node = std::make_unique<QTreeWidgetItem>();
    node->setText(0, Q(info.caption));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    // Kept before release(), which nulls the unique_ptr while the item goes on living in the tree.
    QTreeWidgetItem* added = node.get();
    // A parent always comes before its children.
    if (info.parent >= 0 && static_cast<std::size_t>(info.parent) < m_nodes.size()) {
      // A parent that is negative or not yet added makes the node top-level, e.g. parent 2 on the
      // first node, when m_nodes is empty.
      m_nodes[static_cast<std::size_t>(info.parent)]->addChild(node.release());
    } else {
      TreeView->addTopLevelItem(node.release());
    }
    // A node's position is its index in nodes, the same index the rules pass to NodeChecked and
    // the other node calls.
    m_nodes.push_back(added);
  }
}

QTreeWidgetItem* QtWindowView::TreeNode(int position) const {
  // Any position outside 0 to size-1 gives null, so the node calls taking a position do nothing
  // there.
  if (position < 0 || position >= static_cast<int>(m_nodes.size())) return nullptr;
  return m_nodes[static_cast<std::size_t>(position)];
}

int QtWindowView::PositionOfNode(const QTreeWidgetItem* node) const {
  // A linear search over all nodes; -1 when the item is not one of them.
  const auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
  return it == m_nodes.end() ? -1 : static_cast<int>(it - m_nodes.begin());
}

bool QtWindowView::NodeChecked(int position) const {
  const QTreeWidgetItem* node = TreeNode(position);
  return node && node->checkState(0) == Qt::Checked;
}

void QtWindowView::SetNodeChecked(int position, bool checked) {
  QTreeWidgetItem* node = TreeNode(position);
  if (!node) return;
  const QSignalBlocker quiet(TreeView);
  node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void QtWindowView::SetNodePartlyChecked(int position, bool partly) {
  QTreeWidgetItem* node = TreeNode(position);
  // A fully checked node is left as it is, so marking a node partly checked never clears a full
  // check.
  if (!node || node->checkState(0) == Qt::Checked) return;
  const QSignalBlocker quiet(TreeView);
  // A click on a partly checked box checks it (the item is not tristate for
  // the user), as for a clear one.
  node->setCheckState(0, partly ? Qt::PartiallyChecked : Qt::Unchecked);
}

void QtWindowView::ExpandNode(int position) {
  if (QTreeWidgetItem* node = TreeNode(position)) node->setExpanded(true);
}

void QtWindowView::ExpandAll(bool expand) {
  // Updates are off while expanding or collapsing, so the tree redraws once; the guard turns them
  // back on.
  TreeView->setUpdatesEnabled(false);
  const auto redraw = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
  if (expand) {
    TreeView->expandAll();
  } else {
    TreeView->collapseAll();
  }
}

void QtWindowView::SetCurrentNode(int position, bool scrollToTop) {
  QTreeWidgetItem* node = TreeNode(position);
  if (!node) return;
  TreeView->setCurrentItem(node);
  // With scrollToTop the view scrolls so that the node is its top row.
  if (scrollToTop) TreeView->scrollToItem(node, QAbstractItemView::PositionAtTop);
}

// ---- progress, status, hint, cursor ----

int QtWindowView::ProgressValue() const { return prgBar->value(); }

int QtWindowView::ProgressMaximum() const { return prgBar->maximum(); }

void QtWindowView::SetProgress(int value, int maximum) {
  // Range first, so a value above the old maximum is not lost, e.g. SetProgress(50, 100) on a 0 to
  // 10 bar.
  prgBar->setRange(0, maximum);
  prgBar->setValue(value);
}

void QtWindowView::ResetStatusColour() {
  QPalette palette = lblStatus->palette();
  // The status label's text colour goes back to the application's, dropping any colour set for a
  // message.
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  lblStatus->setPalette(palette);
}

void QtWindowView::SetHint(const std::string& utf8) { img01->SetHint(Q(utf8)); }
void QtWindowView::SetWindowTitle(const std::string& utf8) { setWindowTitle(Q(utf8)); }

void QtWindowView::SetHintEnabled(bool enabled) { img01->SetHintEnabled(enabled); }

// Each busy call pushes an override cursor and each non-busy call pops one, so the calls must
// pair.
void QtWindowView::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// repaint() paints at once rather than at a later pass of the event loop.
void QtWindowView::RepaintNow() { repaint(); }

std::string QtWindowView::DefaultPhotoFolder() const {
  QString home = QDir::homePath();
  // The slash is added only when homePath lacks one.
  if (!home.endsWith(QLatin1Char('/'))) home += QLatin1Char('/');
  return home.toStdString();
}

std::string QtWindowView::HomeFolder() const { return QDir::homePath().toStdString(); }

// ---- desktop ----

void QtWindowView::Beep() { m_desktop.beep(); }

void QtWindowView::Alert() { m_desktop.alert(this); }

// Goes to standard error with a program prefix, not to a box.
void QtWindowView::Note(const std::string& line) { std::cerr << "brisvane: " << line << '\n'; }

bool QtWindowView::OpenFile(const std::string& utf8Path) {
  // The path is turned into a file URL; the result is what openUrl reports.
  return m_desktop.openUrl(QUrl::fromLocalFile(Q(utf8Path)));
}

// Whether the taskbar entry can be used is what Initialize reports.
bool QtWindowView::TaskbarAvailable() { return m_taskbar.Initialize(); }

void QtWindowView::SetTaskbarState(TaskbarState state) { m_taskbar.SetProgressState(state); }

void QtWindowView::SetTaskbarProgress(long long completed, long long total) {
  m_taskbar.SetProgressValue(completed, total);
}

// ---- the window thread ----

// exit(), not quit(): quit() would close the window, and a close asks again.
void QtWindowView::EndProgram(int exitCode) { QCoreApplication::exit(exitCode); }

// Any thread: the call is posted to this window's thread.
void QtWindowView::WakeWindowThread() {
  // Posted as a queued call, so RunQueuedCalls runs on the window's thread from its event loop;
  // each wake posts one call.
  QMetaObject::invokeMethod(
      this, [this] { Handle([](WindowRules& rules) { rules.RunQueuedCalls(); }); },
      Qt::QueuedConnection);
}

}  // namespace brisvane
