#pragma once
// Owners of the sockets and TLS objects of the simulator, and one accepted
// connection with deadlines that also wakes when the server stops.
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brisvane::sim::detail {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  int Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

struct SslCtxDeleter {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslDeleter {
  void operator()(SSL* s) const { SSL_free(s); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxDeleter>;
using SslPtr = std::unique_ptr<SSL, SslDeleter>;

// A server context from PEM files; throws std::runtime_error.
SslCtxPtr MakeServerContext(const std::string& certFile, const std::string& keyFile);

// A non-blocking socket listening on 127.0.0.1:port (0: a free port, written
// back into port); throws std::runtime_error.
UniqueFd ListenOnLoopback(int& port);

// Once raised, every wait on it returns at once. Never lowered.
class StopSignal {
 public:
  StopSignal();
  void Raise();
  int Fd() const { return m_fd.Get(); }

 private:
  UniqueFd m_fd;
};

using Clock = std::chrono::steady_clock;

// One accepted connection (non-blocking socket), plain or TLS.
class Channel {
 public:
  Channel(UniqueFd fd, SSL_CTX* tls, int stopFd);

  bool Handshake(Clock::time_point deadline);
  // Bytes read (> 0), 0 at the end of the stream, -1 on error, time-out or stop.
  long Read(char* buffer, std::size_t size, Clock::time_point deadline);
  bool Write(std::string_view data, Clock::time_point deadline);
  // Ends our side, then reads until the peer closes so it gets every byte.
  void Finish(Clock::time_point deadline);
  // Waits without reading; false when the server stopped meanwhile.
  bool Sleep(std::chrono::milliseconds duration);

 private:
  // Waits for the socket; false on time-out, error or stop.
  bool Wait(short events, Clock::time_point deadline);
  // After an SSL call returned ret: waits as OpenSSL asks; false to give up.
  bool WaitForSsl(int ret, Clock::time_point deadline);

  UniqueFd m_fd;
  SslPtr m_ssl;
  int m_stopFd;
};

}  // namespace brisvane::sim::detail
