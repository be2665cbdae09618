#pragma once
// The application object: its title, the toolkit's own Japanese texts (standard
// buttons, file dialogs), and the standard exception box for any exception that
// escapes an event handler (the event loop then goes on).
#include <QApplication>
#include <QTranslator>
#include <exception>

#include "app/Prompter.h"

namespace brisvane {

inline constexpr const char* kApplicationTitle = "Brisvane";
// The desktop entry's name without ".desktop": the package installs
// brisvane.desktop, and the dock matches progress signals and windows to it.
inline constexpr const char* kDesktopEntryName = "brisvane";

// Shows the exception in the standard box: the application title as caption,
// the exception's message as text (empty for anything not a std::exception).
void ShowException(Prompter& prompter, std::exception_ptr error);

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

// Runs a handler; an exception it throws goes to the standard box instead of
// unwinding through Qt (signal connections have no notify() around them).
template <typename Fn>
void RunGuarded(Prompter& prompter, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    ShowException(prompter, std::current_exception());
  }
}

}  // namespace brisvane
