#pragma once
// The application object: its title, the toolkit's own Japanese texts (standard
// buttons, file dialogs), and the standard exception box for any exception that
// escapes an event handler (the event loop then goes on).
#include <QApplication>
#include <QTranslator>
#include <exception>

#include "ui/Prompter.h"
#include "ui/WindowRules.h"

namespace brisvane {

// The desktop entry's name without ".desktop": the package installs
// brisvane.desktop, and the dock matches progress signals and windows to it.
inline constexpr const char* kDesktopEntryName = "brisvane";

// The windows repaint what waits to be drawn; user input waits. The brand
// rebuild's pump between brands.
void PaintPendingWindows();

class BrisvaneApplication : public QApplication {
  Q_OBJECT
 public:
  BrisvaneApplication(int& argc, char** argv);

  void SetPrompter(Prompter* prompter) { m_prompter = prompter; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Prompter* m_prompter = nullptr;
  QTranslator m_toolkitTexts;  // qtbase_ja, installed for the application's life
};

}  // namespace brisvane
