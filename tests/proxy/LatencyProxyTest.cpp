// The latency proxy: bytes pass unchanged, a connection pays its set-up round
// trip and the line's rate, and the program refuses to leave loopback and
// ends with the process that started it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "LatencyProxy.h"
#include "support/CliRunner.h"
#include "support/SimFixture.h"

namespace brisvane::proxy {
namespace {

using namespace std::chrono_literals;
using test::SimServer;
using Clock = std::chrono::steady_clock;

struct Exchanged {
  std::string answer;
  Clock::duration firstByteAfter{};  // from connect to the first answer byte
  Clock::duration totalAfter{};      // from connect to the peer's close
};

// Connects, sends request and reads until the peer closes.
Exchanged Exchange(int port, const std::string& request) {
  Exchanged out;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  auto start = Clock::now();
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // Sent by a second thread: a large request and its echo cross in flight.
    std::thread sender([&] { ::send(fd, request.data(), request.size(), MSG_NOSIGNAL); });
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
      if (out.answer.empty()) out.firstByteAfter = Clock::now() - start;
      out.answer.append(buffer, static_cast<std::size_t>(n));
    }
    out.totalAfter = Clock::now() - start;
    sender.join();
  }
  ::close(fd);
  return out;
}

ProxyOptions To(const SimServer& sim, std::chrono::milliseconds rtt, double mbit = 0) {
  ProxyOptions o;
  o.target = ParseLoopbackTarget("127.0.0.1:" + std::to_string(sim->Port()));
  o.rtt = rtt;
  o.mbit = mbit;
  return o;
}

TEST(LatencyProxyTest, RelaysEveryByteAtTheLineRate) {
  SimServer sim;
  sim->AddRoute("POST", "/echo", [](const sim::SimRequest& r) {
    sim::SimResponse out;
    out.contentType = "application/octet-stream";
    out.body = r.body;
    return out;
  });
  std::string body;
  for (int i = 0; i < 1024 * 1024; ++i) body.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
  LatencyProxy proxy(To(sim, 10ms, 80));
  int port = proxy.Start();

  Exchanged e = Exchange(port, "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body);
  std::size_t at = e.answer.find("\r\n\r\n");
  ASSERT_NE(at, std::string::npos) << e.answer.substr(0, 200);
  EXPECT_TRUE(e.answer.substr(at + 4) == body) << "the echoed body differs";
  // 1 MB each way at 80 Mbit/s: at least 100 ms for each direction.
  EXPECT_GE(e.totalAfter, 200ms);
}

TEST(LatencyProxyTest, ConnectionSetUpCostsOneRoundTrip) {
  SimServer sim;
  LatencyProxy proxy(To(sim, 200ms));
  int port = proxy.Start();
  Exchanged e = Exchange(port, "GET /zzbvkey.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(e.answer.rfind("HTTP/1.1 200", 0), 0u) << e.answer;
  // Set-up, then the request's way there and the answer's way back.
  EXPECT_GE(e.firstByteAfter, 400ms);
}

TEST(LatencyProxyTest, AcceptsOnlyLoopbackTargets) {
  for (const char* good : {"127.0.0.1:8080", "localhost:1", "https://127.0.0.2:443/", "[::1]:80"}) {
    EXPECT_NO_THROW(ParseLoopbackTarget(good)) << good;
  }
  for (const char* bad :
       {"10.0.0.1:80", "example.com:443", "https://192.168.1.1:443", "[2001:db8::1]:80",
        "0.0.0.0:80", "127.0.0.1", "127.0.0.1:99999", "127.0.0.1:80x"}) {
    EXPECT_THROW(ParseLoopbackTarget(bad), std::invalid_argument) << bad;
  }
  test::CliRun run = test::RunCli(LATENCY_PROXY_EXE, "--rtt-ms 10 93.184.216.34:443", true);
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines[0].find("not a loopback address"), std::string::npos) << run.lines[0];
}

// Running, or a zombie nobody has reaped yet: ended either way.
bool Ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string pidField, name, state;
  return !(stat >> pidField >> name >> state) || state == "Z";
}

TEST(LatencyProxyTest, EndsWithItsParent) {
  // The shell starts the proxy in the background and ends a moment later.
  test::CliRun run = test::RunCli(
      "sh -c '" LATENCY_PROXY_EXE " 127.0.0.1:9 >/dev/null 2>&1 & echo $!; sleep 0.5'", "");
  ASSERT_EQ(run.lines.size(), 1u);
  const std::string pid = run.lines[0];
  auto deadline = Clock::now() + 10s;
  while (!Ended(pid) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(Ended(pid)) << "latency-proxy " << pid << " still runs";
  if (!Ended(pid)) ::kill(std::stoi(pid), SIGTERM);
}

}  // namespace
}  // namespace brisvane::proxy
