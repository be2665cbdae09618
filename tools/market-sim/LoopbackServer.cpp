/*
 * Runs a loopback listener on an accept thread. That thread hands each connection to a worker
 * thread of its own and reaps finished workers as new connections arrive. One stop signal ends the
 * accept loop and is also what the workers watch, so Stop can join them all.
 */
#include "LoopbackServer.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <cerrno>

namespace brisvane::sim::detail {

sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return stopSignals;
}

int LoopbackServer::Start(int port, ServeConnection serve) {
  if (m_running) return m_port;
  m_serve = std::move(serve);
  m_stop = std::make_unique<StopSignal>();
  m_port = port;
  m_listenFd = ListenOnLoopback(m_port);
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  // Set only after listening and the thread start have succeeded, so a throw leaves Stop with
  // nothing to do.
  m_running = true;
  return m_port;
}

void LoopbackServer::Stop() {
  if (!m_running) return;
  m_stop->Raise();
  // The accept thread is joined before the worker list is touched, because that thread changes the
  // list without a lock.
  if (m_acceptThread.joinable()) m_acceptThread.join();
  for (auto& w : m_workers) w.thread.join();
  m_workers.clear();
  m_listenFd.Reset();
  m_running = false;
}

void LoopbackServer::JoinFinished() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    // done is stored as the worker's last step, so this join does not wait on serving.
    if (it->done->load()) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{m_listenFd.Get(), POLLIN, 0}, {m_stop->Fd(), POLLIN, 0}};
    int rc = ::poll(fds, 2, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    UniqueFd client(::accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!client) continue;
    const Clock::time_point acceptedAt = Clock::now();
    ++m_accepted;
    JoinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([this, done, acceptedAt, fd = std::move(client)]() mutable {
                           m_serve(std::move(fd), acceptedAt);
                           done->store(true);
                         }),
                         done});
  }
}

}  // namespace brisvane::sim::detail
