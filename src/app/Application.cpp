#include "app/Application.h"

#include <QIcon>
#include <QLibraryInfo>
#include <iostream>

namespace brisvane {

void PaintPendingWindows() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

BrisvaneApplication::BrisvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: the window system would append it to every caption
  // ("Error — Brisvane"); each window carries its own caption alone.
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  setDesktopFileName(QString::fromUtf8(kDesktopEntryName));
  // The same picture the desktop entry names; every window takes it.
  setWindowIcon(QIcon(QStringLiteral(":/brisvane/brisvane.svg")));
  // The program speaks Japanese whatever the locale, so the toolkit's own
  // texts (Yes/No, the file dialogs) do too.
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!m_toolkitTexts.load(QStringLiteral("qtbase_ja"), translations) ||
      !installTranslator(&m_toolkitTexts)) {
    std::cerr << "Brisvane: the toolkit's Japanese translations (qtbase_ja) were not found\n";
  }
}

bool BrisvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (m_prompter) {
      ShowException(*m_prompter, std::current_exception());
    } else {
      std::cerr << "Brisvane: unhandled exception in an event handler\n";
    }
  }
  return false;
}

}  // namespace brisvane
