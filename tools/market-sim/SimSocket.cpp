/*
 * Implements the simulator's socket layer: a loopback listener, a TLS server context, an
 * eventfd-based stop signal, and a Channel that reads and writes one accepted non-blocking
 * connection. Every blocking step in Channel goes through Wait or Sleep, which poll the connection
 * together with the stop descriptor, so a raised StopSignal or a passed deadline ends any read,
 * write, handshake or drain. For TLS, OpenSSL's WANT_READ and WANT_WRITE results become the
 * matching poll wait and the call is retried. The order of use is Handshake, then Read and Write,
 * then Finish.
 */
#include "SimSocket.h"

#include <openssl/err.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <stdexcept>

namespace brisvane::sim::detail {

// Closes any held descriptor before taking the new one; the default -1 only closes, which the
// destructor and move assignment rely on.
void UniqueFd::Reset(int fd) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

UniqueFd ListenOnLoopback(int& port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) throw std::runtime_error("socket failed");
  // SO_REUSEADDR lets a restarted simulator bind a fixed port while old connections linger in
  // TIME_WAIT.
  int yes = 1;
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.Get(), 64) != 0) {
    throw std::runtime_error(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
  }
  // When port 0 was asked for, the kernel chose the port at bind; getsockname reads it back into
  // the caller's variable.
  socklen_t len = sizeof addr;
  ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

SslCtxPtr MakeServerContext(const std::string& certFile, const std::string& keyFile) {
  SslCtxPtr ctx(SSL_CTX_new(TLS_server_method()));
  if (!ctx) throw std::runtime_error("SSL_CTX_new failed");
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(ctx.get(), certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx.get()) != 1) {
    // Empties OpenSSL's per-thread error queue so stale entries cannot distort later SSL_get_error
    // results on this thread.
    ERR_clear_error();
    throw std::runtime_error("cannot load certificate " + certFile + " and key " + keyFile);
  }
  return ctx;
}

// The counter starts at 0 and nothing ever reads it, so once Raise makes it non-zero the
// descriptor stays readable for good.
StopSignal::StopSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!m_fd) throw std::runtime_error("eventfd failed");
}

void StopSignal::Raise() {
  std::uint64_t one = 1;
  // The counter only has to become non-zero; a full counter is just as raised.
  [[maybe_unused]] auto n = ::write(m_fd.Get(), &one, sizeof one);
}

Channel::Channel(UniqueFd fd, SSL_CTX* tls, int stopFd) : m_fd(std::move(fd)), m_stopFd(stopFd) {
  if (tls) {
    m_ssl.reset(SSL_new(tls));
    if (m_ssl) SSL_set_fd(m_ssl.get(), m_fd.Get());
  }
}

bool Channel::Wait(short events, Clock::time_point deadline) {
  for (;;) {
    // Rounding up turns 0.3 ms left into a 1 ms poll instead of a zero-timeout spin.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{m_fd.Get(), events, 0}, {m_stopFd, POLLIN, 0}};
    int rc = ::poll(fds, 2, static_cast<int>(left.count()));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The stop is checked first, so it wins even when the socket is ready in the same poll.
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

bool Channel::Sleep(std::chrono::milliseconds duration) {
  pollfd fd{m_stopFd, POLLIN, 0};
  auto deadline = Clock::now() + duration;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return true;
    int rc = ::poll(&fd, 1, static_cast<int>(left.count()));
    // A ready stop descriptor cuts the sleep short; true comes only after the full duration.
    if (rc > 0) return false;
    if (rc < 0 && errno != EINTR) return false;
  }
}

bool Channel::WaitForSsl(int ret, Clock::time_point deadline) {
  int err = SSL_get_error(m_ssl.get(), ret);
  // The wanted direction comes from the error, not from the call, since a TLS read may need to
  // write and a write may need to read.
  if (err == SSL_ERROR_WANT_READ) return Wait(POLLIN, deadline);
  if (err == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT, deadline);
  ERR_clear_error();
  return false;
}

bool Channel::Handshake(Clock::time_point deadline) {
  // A plain channel has nothing to negotiate and succeeds when it holds a socket.
  if (!m_ssl) return m_fd.Get() >= 0;
  for (;;) {
    int rc = SSL_accept(m_ssl.get());
    if (rc == 1) return true;
    if (!WaitForSsl(rc, deadline)) return false;
  }
}

long Channel::Read(char* buffer, std::size_t size, Clock::time_point deadline) {
  if (m_ssl) {
    for (;;) {
      std::size_t got = 0;
      int rc = SSL_read_ex(m_ssl.get(), buffer, size, &got);
      if (rc == 1) return static_cast<long>(got);
      int err = SSL_get_error(m_ssl.get(), rc);
      // A peer that closes without close_notify has still ended its stream.
      if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && errno == 0) ||
          err == SSL_ERROR_SSL) {
        ERR_clear_error();
        // A clean or abrupt end of stream gives 0, a protocol failure -1, matching the plain recv
        // path.
        return err == SSL_ERROR_SSL ? -1 : 0;
      }
      if (!WaitForSsl(rc, deadline)) return -1;
    }
  }
  for (;;) {
    // recv returning 0 is the peer's close and is passed on as end of stream.
    ssize_t n = ::recv(m_fd.Get(), buffer, size, 0);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!Wait(POLLIN, deadline)) return -1;
  }
}

bool Channel::Write(std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    if (m_ssl) {
      std::size_t sent = 0;
      int rc = SSL_write_ex(m_ssl.get(), data.data(), data.size(), &sent);
      if (rc == 1) {
        data.remove_prefix(sent);
        continue;
      }
      if (!WaitForSsl(rc, deadline)) return false;
      continue;
    }
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE in
    // the process.
    ssize_t n = ::send(m_fd.Get(), data.data(), data.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!Wait(POLLOUT, deadline)) return false;
  }
  return true;
}

void Channel::Finish(Clock::time_point deadline) {
  if (m_ssl) {
    // One close_notify; the peer's answer (or its plain close) is read below.
    int rc = SSL_shutdown(m_ssl.get());
    if (rc < 0) ERR_clear_error();
  }
  ::shutdown(m_fd.Get(), SHUT_WR);
  char sink[4096];
  // Draining until the peer closes keeps unread incoming data from making the kernel reset the
  // connection, which could discard our last bytes at the peer.
  for (;;) {
    ssize_t n = ::recv(m_fd.Get(), sink, sizeof sink, 0);
    if (n == 0) return;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return;
      if (!Wait(POLLIN, deadline)) return;
    }
  }
}

}  // namespace brisvane::sim::detail
