#pragma once
// The address the proxy relays to. Only loopback addresses are accepted: the
// proxy is a test instrument and must never carry traffic off the machine.
#include <sys/socket.h>

#include <string>
#include <string_view>

namespace brisvane::proxy {

struct LoopbackTarget {
  std::string scheme;  // "http", "https" or empty when given as host:port
  sockaddr_storage address{};
  socklen_t addressLength = 0;
};

// "host:port", "[v6]:port" or "scheme://host:port[/]", with host "localhost",
// an IPv4 address in 127.0.0.0/8 or ::1. Throws std::invalid_argument with a
// message naming the reason otherwise.
LoopbackTarget ParseLoopbackTarget(std::string_view text);

}  // namespace brisvane::proxy
