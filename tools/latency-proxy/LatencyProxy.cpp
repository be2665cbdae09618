#include "LatencyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <utility>

#include "DelayLink.h"
#include "LoopbackServer.h"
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
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&target.address),
                target.addressLength) != 0) {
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
  sim::detail::LoopbackServer server;

  void Serve(UniqueFd client, Clock::time_point acceptedAt);
};

void LatencyProxy::Impl::Serve(UniqueFd client, Clock::time_point acceptedAt) {
  NoDelay(client.Get());
  UniqueFd target = ConnectTarget(options.target);
  if (target) {
    RelayConnection(std::move(client), std::move(target), up, down, acceptedAt + options.rtt,
                    server.StopFd());
  }
}

LatencyProxy::LatencyProxy(ProxyOptions options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {}

LatencyProxy::~LatencyProxy() { Stop(); }

int LatencyProxy::Start() {
  Impl& p = *m_impl;
  return p.server.Start(p.options.port, [&p](UniqueFd client, Clock::time_point acceptedAt) {
    p.Serve(std::move(client), acceptedAt);
  });
}

void LatencyProxy::Stop() { m_impl->server.Stop(); }

int LatencyProxy::Port() const { return m_impl->server.Port(); }

std::string LatencyProxy::Address() const {
  std::string hostPort = "127.0.0.1:" + std::to_string(m_impl->server.Port());
  const std::string& scheme = m_impl->options.target.scheme;
  return scheme.empty() ? hostPort : scheme + "://" + hostPort;
}

}  // namespace brisvane::proxy
