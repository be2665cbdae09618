/*
 * Binds each hook to its Qt call, so code that holds a DesktopActions reaches the desktop only
 * through these three functions.
 */
#include "app/DesktopActions.h"

#include <QApplication>
#include <QDesktopServices>

namespace brisvane {

DesktopActions DesktopActions::System() {
  DesktopActions actions;
  actions.beep = [] { QApplication::beep(); };
  actions.alert = [](QWidget* window) { QApplication::alert(window); };
  actions.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return actions;
}

}  // namespace brisvane
