#pragma once
// A second start raises the first copy's window instead of ending unseen: the
// first copy listens on a local socket of the user's own, beside its
// single-instance lock file; the second says so there and leaves.
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace brisvane {

// The socket's path for the lock name.
QString RaiseSocketPath(std::string_view lockName);

// The second copy: asks the running copy to raise its window. False when no
// copy listens (it is still starting, say).
bool AskRunningCopyToRaise(std::string_view lockName);

// The first copy: calls raise on the window thread for every request.
class RaiseListener : public QObject {
  Q_OBJECT
 public:
  RaiseListener(std::string_view lockName, std::function<void()> raise, QObject* parent = nullptr);
  bool Listening() const;

 private:
  QLocalServer* m_server;  // a child of this object
  std::function<void()> m_raise;
};

}  // namespace brisvane
