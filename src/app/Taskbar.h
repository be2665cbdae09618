#pragma once
// Progress on the program's taskbar/dock entry, sent as the Unity
// LauncherEntry D-Bus signal (Ubuntu Dock, Plasma, Dash to Dock read it).
// Without a session bus, or without QtDBus at build time, Initialize() says
// no and the other calls do nothing.
#include <QString>

#include "app/Application.h"
#include "ui/WindowView.h"

namespace brisvane {

class Taskbar {
 public:
  explicit Taskbar(const QString& desktopFile = QString::fromUtf8(kDesktopEntryName) +
                                                QStringLiteral(".desktop"));

  // True when a session bus is there to carry the signal.
  bool Initialize();
  bool Available() const { return m_available; }

  void SetProgressState(TaskbarState state);
  void SetProgressValue(long long completed, long long total);

 private:
  void Send();

  QString m_appUri;
  bool m_available = false;
  bool m_visible = false;
  double m_progress = 0.0;
};

}  // namespace brisvane
