#pragma once
// What the window asks of the desktop when a run ends: a sound, a flash of
// its taskbar entry, opening the CSV file in the user's program for it. One
// seam, so tests can see each of them happen.
#include <QUrl>
#include <functional>

class QWidget;

namespace brisvane {

struct DesktopActions {
  std::function<void()> beep;
  std::function<void(QWidget* window)> alert;
  std::function<bool(const QUrl& url)> openUrl;

  // QApplication::beep, QApplication::alert (until the window is active
  // again), QDesktopServices::openUrl.
  static DesktopActions System();
};

}  // namespace brisvane
