/*
 * Carries out each Prompter request on a Qt dialog: a QMessageBox for messages, a QFileDialog for
 * saving and a directory picker for folders. Helpers map the program's icon and answer enums onto
 * Qt's, and turn the filter string into Qt name filters through SaveFileTypesOf. Each dialog is
 * parented to m_parent when it is set, and each call blocks in exec() until the user answers. Text
 * not meant for a box goes to standard error.
 */
#include "app/QtPrompter.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/SaveFileTypes.h"

namespace brisvane {

namespace {

// PromptIcon::None, and any value outside the enum, fall through to NoIcon.
QMessageBox::Icon ToQt(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Warning:
      return QMessageBox::Warning;
    case PromptIcon::Error:
      return QMessageBox::Critical;
    case PromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Ok is also the fallback for any value not named in the switch.
QMessageBox::StandardButton ToQt(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Yes:
      return QMessageBox::Yes;
    case PromptAnswer::No:
      return QMessageBox::No;
    case PromptAnswer::Cancel:
      return QMessageBox::Cancel;
    case PromptAnswer::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Qt reads the patterns from each description's "(*.csv)".
QStringList QtFilters(const std::vector<SaveFileType>& types) {
  QStringList filters;
  for (const SaveFileType& type : types) filters << QString::fromStdString(type.description);
  return filters;
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

PromptAnswer QtPrompter::Message(const MessageRequest& request) {
  // Made with no buttons, so the set below decides them; a null m_parent leaves the box without an
  // owner.
  QMessageBox box(ToQt(request.icon), Q(request.caption), Q(request.text), QMessageBox::NoButton,
                  m_parent);
  if (request.buttons == PromptButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  box.setDefaultButton(ToQt(request.defaultAnswer));
  if (request.topMost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Any result other than Yes, No or Ok is reported as Cancel.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    case QMessageBox::Ok:
      return PromptAnswer::Ok;
    default:
      return PromptAnswer::Cancel;
  }
}

std::optional<std::string> QtPrompter::SaveFile(const SaveFileRequest& request) {
  // The filter string is split into types first, so the index of each type matches the index of
  // its Qt filter.
  const QStringList filters = QtFilters(SaveFileTypesOf(request.filter));
  QFileDialog dialog(m_parent, Q(request.title), Q(request.folder));
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // see SaveFileRequest
  // Only an in-range type index preselects a filter; otherwise the dialog keeps its first one.
  if (request.type < static_cast<std::size_t>(filters.size()))
    dialog.selectNameFilter(filters[static_cast<qsizetype>(request.type)]);
  dialog.selectFile(Q(request.proposedName));
  // Cancel, or an accept with no file, gives nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // indexOf gives -1 when the selected filter is not in the list, and max clamps that to the first
  // type, e.g. -1 becomes 0.
  const auto chosen = static_cast<std::size_t>(
      std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0));
  // The extension of the chosen type is put on the first selected file.
  return WithChosenTypeExtension(dialog.selectedFiles().constFirst().toStdString(), request.filter,
                                 chosen);
}

std::optional<std::string> QtPrompter::BrowseFolder(const std::string& title,
                                                    const std::string& startFolder) {
  // Starts at the folder given (the home folder when it is gone); folders
  // only, and the dialog's own button makes a new one.
  const QString start =
      QDir(Q(startFolder)).exists() && !startFolder.empty() ? Q(startFolder) : QDir::homePath();
  const QString dir =
      QFileDialog::getExistingDirectory(m_parent, Q(title), start, QFileDialog::ShowDirsOnly);
  // An empty result is how the picker reports a cancel.
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

void QtPrompter::SayUnshown(const std::string& text) noexcept {
  // Writes one prefixed line to standard error; no dialog is shown.
  std::fprintf(stderr, "Brisvane: %s\n", text.c_str());
}

}  // namespace brisvane
