#include "app/Taskbar.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#if BRISVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace brisvane {

Taskbar::Taskbar(const QString& desktopFile)
    : m_appUri(QStringLiteral("application://") + desktopFile) {}

bool Taskbar::Initialize() {
#if BRISVANE_HAVE_DBUS
  // Only a bus that is really there: asking Qt for the session bus otherwise
  // may try to autolaunch one.
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // A bus counts as there when its address is in the environment, or when a "bus" entry exists in
  // the runtime folder.
  const bool busThere = !address.isEmpty() ||
                        (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath("bus")));
  m_available = busThere && QDBusConnection::sessionBus().isConnected();
#else
  m_available = false;
#endif
  return m_available;
}

void Taskbar::SetProgressState(TaskbarState state) {
  m_visible = state != TaskbarState::None;
  // Hiding resets progress, so a later visible state starts at 0 until a value is sent.
  if (state == TaskbarState::None) m_progress = 0.0;
  Send();
}

void Taskbar::SetProgressValue(long long completed, long long total) {
  // Example: 3 of 4 gives 0.75; a total of 0 gives 0, and completed above total is clamped to 1.
  m_progress = total > 0 ? static_cast<double>(completed) / static_cast<double>(total) : 0.0;
  if (m_progress > 1.0) m_progress = 1.0;
  if (m_progress < 0.0) m_progress = 0.0;
  m_visible = true;
  Send();
}

void Taskbar::Send() {
  if (!m_available) return;
#if BRISVANE_HAVE_DBUS
  auto message = QDBusMessage::createSignal(
      QStringLiteral("/com/canonical/unity/launcherentry/brisvane"),
      QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  QVariantMap properties;
  properties.insert(QStringLiteral("progress"), m_progress);
  properties.insert(QStringLiteral("progress-visible"), m_visible);
  message << m_appUri << properties;
  QDBusConnection::sessionBus().send(message);
#endif
}

}  // namespace brisvane
