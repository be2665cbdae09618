#pragma once
// A TCP relay on 127.0.0.1 that models a network line: a connection's first
// bytes pass one round trip after it was accepted (the set-up), every flight
// of bytes arrives half a round trip after it left, and both directions are
// capped at the line's rate (shared by all connections, like one home line).
// It relays bytes only, so TLS passes through untouched.
#include <chrono>
#include <memory>
#include <string>

#include "LoopbackTarget.h"

namespace brisvane::proxy {

struct ProxyOptions {
  LoopbackTarget target;
  std::chrono::milliseconds rtt{0};
  double mbit = 0;  // Mbit/s each way; 0: no cap
  int port = 0;     // 0: a free port
};

class LatencyProxy {
 public:
  explicit LatencyProxy(ProxyOptions options);
  ~LatencyProxy();
  LatencyProxy(const LatencyProxy&) = delete;
  LatencyProxy& operator=(const LatencyProxy&) = delete;

  // Binds 127.0.0.1 and starts relaying. Returns the port; throws
  // std::runtime_error when it cannot listen.
  int Start();
  // Stops accepting, ends every relayed connection and joins the threads.
  void Stop();

  int Port() const;
  // "<scheme>://127.0.0.1:<port>" when the target was given with a scheme,
  // "127.0.0.1:<port>" otherwise.
  std::string Address() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace brisvane::proxy
