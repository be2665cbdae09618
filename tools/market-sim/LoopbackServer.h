#pragma once
// The life cycle the simulator and the latency proxy share: listen on
// 127.0.0.1, serve every accepted connection on a thread of its own, and on
// Stop wake every wait on the stop signal and join all threads.
#include <signal.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "SimSocket.h"

namespace brisvane::sim::detail {

// For the programs: blocks SIGINT and SIGTERM in the calling thread (and so
// in every thread it starts after) and returns the set, for the main thread
// to take them synchronously with sigwait or sigtimedwait.
sigset_t BlockStopSignals();

class LoopbackServer {
 public:
  // Runs on the connection's own thread; acceptedAt is when it was accepted.
  using ServeConnection = std::function<void(UniqueFd client, Clock::time_point acceptedAt)>;

  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Listens on port (0: a free one) and starts accepting. Returns the port;
  // throws std::runtime_error when it cannot listen. Does nothing while running.
  int Start(int port, ServeConnection serve);
  // Stops accepting, wakes the connections' waits and joins every thread.
  void Stop();

  bool Running() const { return m_running; }
  int Port() const { return m_port; }
  // Connections accepted so far.
  int Accepted() const { return m_accepted.load(); }
  // Raised by Stop; connections wait on it beside their sockets.
  int StopFd() const { return m_stop->Fd(); }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void AcceptLoop();
  void JoinFinished();

  ServeConnection m_serve;
  UniqueFd m_listenFd;
  std::unique_ptr<StopSignal> m_stop;
  std::thread m_acceptThread;
  std::list<Worker> m_workers;  // touched by the accept thread only, then by Stop
  std::atomic<int> m_accepted{0};
  int m_port = 0;
  bool m_running = false;
};

}  // namespace brisvane::sim::detail
