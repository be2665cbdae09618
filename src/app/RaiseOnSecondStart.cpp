/*
 * Lets a second start ask the first copy to raise its window over a local socket whose path is the
 * single-instance lock file's with ".raise" added. The second copy connects, writes one request
 * line and disconnects; the first copy's RaiseListener clears any stale socket, listens, and calls
 * its raise function when a client's data starts with the request.
 */
#include "app/RaiseOnSecondStart.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "platform/PathText.h"
#include "platform/SingleInstanceLock.h"

namespace brisvane {
namespace {

constexpr QByteArrayView kRequest = "raise\n";
// Both the connect and the write wait at most this long, so a second start gives up within about
// four seconds.
constexpr int kWaitMs = 2000;

}  // namespace

QString RaiseSocketPath(std::string_view lockName) {
  std::filesystem::path path = SingleInstanceLock::LockFile(lockName);
  path += ".raise";
  return QString::fromStdString(PathToUtf8(path));
}

bool AskRunningCopyToRaise(std::string_view lockName) {
  QLocalSocket socket;
  socket.connectToServer(RaiseSocketPath(lockName));
  // No listener within the wait: the caller learns that no copy answered.
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kRequest.data(), kRequest.size());
  const bool sent = socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return sent;
}

RaiseListener::RaiseListener(std::string_view lockName, std::function<void()> raise,
                             QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_raise(std::move(raise)) {
  // This copy holds the lock, so a socket file left there belongs to a copy
  // that ended without removing it.
  const QString path = RaiseSocketPath(lockName);
  // A leftover socket file would make listen fail, so it is removed first.
  QLocalServer::removeServer(path);
  // Only the same user may connect.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) {
    std::fprintf(stderr, "brisvane: a second start cannot raise this window: %s\n",
                 m_server->errorString().toLocal8Bit().constData());
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        // The prefix is the request without its newline, so data starting with "raise" calls
        // m_raise, with or without the newline.
        if (client->readAll().startsWith(QByteArray(kRequest.data(), kRequest.size() - 1)))
          m_raise();
      });
    }
  });
}

bool RaiseListener::Listening() const { return m_server->isListening(); }

}  // namespace brisvane
