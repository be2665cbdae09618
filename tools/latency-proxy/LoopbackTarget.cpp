/*
 * Parses a proxy target text into an optional scheme and a socket address, accepting only
 * localhost or a numeric loopback address with a valid port; every rejection throws
 * std::invalid_argument naming the text or the host.
 */
#include "LoopbackTarget.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace brisvane::proxy {

LoopbackTarget ParseLoopbackTarget(std::string_view text) {
  LoopbackTarget target;
  std::string_view rest = text;
  if (auto sep = rest.find("://"); sep != std::string_view::npos) {
    target.scheme = std::string(rest.substr(0, sep));
    rest.remove_prefix(sep + 3);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  }
  std::string_view host;
  std::string_view portText;
  // A bracketed IPv6 host must end with "]:"; otherwise the last colon splits host from port, so
  // an unbracketed "::1:80" gives host "::1" and port 80.
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find("]:");
    if (close == std::string_view::npos)
      throw std::invalid_argument("no port in " + std::string(text));
    host = rest.substr(1, close - 1);
    portText = rest.substr(close + 2);
  } else {
    auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
      throw std::invalid_argument("no port in " + std::string(text));
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
  }
  int port = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The whole port text must be digits in 1 to 65535; "80x", "0" and an empty port all throw.
  if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
    throw std::invalid_argument("bad port in " + std::string(text));
  }

  std::string hostText(host == "localhost" ? "127.0.0.1" : host);
  in_addr v4{};
  in6_addr v6{};
  if (::inet_pton(AF_INET, hostText.c_str(), &v4) == 1) {
    if ((ntohl(v4.s_addr) >> 24) != 127) {
      throw std::invalid_argument("not a loopback address: " + std::string(host));
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&target.address);
    a->sin_family = AF_INET;
    a->sin_addr = v4;
    a->sin_port = htons(static_cast<std::uint16_t>(port));
    target.addressLength = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, hostText.c_str(), &v6) == 1) {
    if (!IN6_IS_ADDR_LOOPBACK(&v6)) {
      throw std::invalid_argument("not a loopback address: " + std::string(host));
    }
    auto* a = reinterpret_cast<sockaddr_in6*>(&target.address);
    a->sin6_family = AF_INET6;
    a->sin6_addr = v6;
    a->sin6_port = htons(static_cast<std::uint16_t>(port));
    target.addressLength = sizeof(sockaddr_in6);
  } else {
    // Names other than localhost are not resolved: a resolver could lead anywhere.
    throw std::invalid_argument("not a loopback address: " + std::string(host));
  }
  return target;
}

}  // namespace brisvane::proxy
