#include "LatencyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <stdexcept>
#include <thread>

#include "DelayLink.h"
#include "RelayConnection.h"

namespace brisvane::proxy {
namespace {

// The line's own delays are the only ones wanted: no Nagle wait on either side.
void NoDelay(int fd) {
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// A blocking connect (the target is on loopback: it answers at once), then
// non-blocking for the relay. An empty owner when the target refuses.
UniqueFd ConnectTarget(const LoopbackTarget& target) {
  UniqueFd fd(::socket(target.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return {};
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&target.address), target.addressLength) != 0) {
    return {};
  }
  int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK) != 0) return {};
  NoDelay(fd.Get());
  return fd;
}

Clock::duration HalfOf(std::chrono::milliseconds rtt) {
  return std::chrono::duration_cast<Clock::duration>(rtt) / 2;
}

}  // namespace

struct LatencyProxy::Impl {
  explicit Impl(ProxyOptions o)
      : options(std::move(o)),
        up(HalfOf(options.rtt), options.mbit * 1e6),
        down(HalfOf(options.rtt), options.mbit * 1e6) {}

  ProxyOptions options;
  DelayLink up;    // client to target
  DelayLink down;  // target to client
  UniqueFd listenFd;
  std::unique_ptr<sim::detail::StopSignal> stop;
  std::thread acceptThread;
  int port = 0;
  bool started = false;

  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::list<Worker> workers;  // touched by the accept thread only, then by Stop

  void AcceptLoop();
  void JoinFinished();
};

void LatencyProxy::Impl::JoinFinished() {
  for (auto it = workers.begin(); it != workers.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = workers.erase(it);
    } else {
      ++it;
    }
  }
}

void LatencyProxy::Impl::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd.Get(), POLLIN, 0}, {stop->Fd(), POLLIN, 0}};
    int rc = ::poll(fds, 2, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    UniqueFd client(::accept4(listenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!client) continue;
    Clock::time_point openAt = Clock::now() + options.rtt;
    NoDelay(client.Get());
    JoinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers.push_back({std::thread([this, done, openAt, fd = std::move(client)]() mutable {
                         UniqueFd server = ConnectTarget(options.target);
                         if (server) {
                           RelayConnection(std::move(fd), std::move(server), up, down, openAt, stop->Fd());
                         }
                         done->store(true);
                       }),
                       done});
  }
}

LatencyProxy::LatencyProxy(ProxyOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

LatencyProxy::~LatencyProxy() { Stop(); }

int LatencyProxy::Start() {
  Impl& p = *m_impl;
  if (p.started) return p.port;
  p.stop = std::make_unique<sim::detail::StopSignal>();
  p.port = p.options.port;
  p.listenFd = sim::detail::ListenOnLoopback(p.port);
  p.acceptThread = std::thread([&p] { p.AcceptLoop(); });
  p.started = true;
  return p.port;
}

void LatencyProxy::Stop() {
  Impl& p = *m_impl;
  if (!p.started) return;
  p.stop->Raise();
  if (p.acceptThread.joinable()) p.acceptThread.join();
  for (auto& w : p.workers) w.thread.join();
  p.workers.clear();
  p.listenFd.Reset();
  p.started = false;
}

int LatencyProxy::Port() const { return m_impl->port; }

std::string LatencyProxy::Address() const {
  std::string hostPort = "127.0.0.1:" + std::to_string(m_impl->port);
  const std::string& scheme = m_impl->options.target.scheme;
  return scheme.empty() ? hostPort : scheme + "://" + hostPort;
}

}  // namespace brisvane::proxy
