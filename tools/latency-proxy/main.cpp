// latency-proxy: relays 127.0.0.1:<free port> to a loopback target with the
// round-trip time and bandwidth of a real line, until SIGINT or SIGTERM or
// until the process that started it ends.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "LatencyProxy.h"
#include "LoopbackServer.h"

namespace {

void Usage() {
  std::cerr << "usage: latency-proxy [--rtt-ms N] [--mbit N] [--port N] TARGET\n"
               "  TARGET    host:port or scheme://host:port on loopback (localhost,\n"
               "            127.x.x.x, ::1); other hosts are refused\n"
               "  --rtt-ms  round-trip time added (default 0)\n"
               "  --mbit    bandwidth each way in Mbit/s (default: no cap)\n"
               "Prints \"listening on ADDRESS\" once it accepts connections.\n";
}

// A non-negative number; false for anything else.
bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out < 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brisvane::proxy;
  // Whoever started the proxy owns it: it ends with its parent.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return 1;

  double rtt = 0;
  double mbit = 0;
  double port = 0;
  std::string targetText;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    double* number = arg == "--rtt-ms" ? &rtt
                     : arg == "--mbit" ? &mbit
                     : arg == "--port" ? &port
                                       : nullptr;
    if (number != nullptr) {
      if (i + 1 >= argc || !ParseNumber(argv[++i], *number)) {
        Usage();
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && targetText.empty()) {
      targetText = arg;
    } else {
      Usage();
      return 2;
    }
  }
  if (targetText.empty() || port > 65535) {
    Usage();
    return 2;
  }

  ProxyOptions options;
  try {
    options.target = ParseLoopbackTarget(targetText);
  } catch (const std::invalid_argument& e) {
    std::cerr << "latency-proxy: " << e.what() << "\n";
    return 2;
  }
  options.rtt = std::chrono::milliseconds(static_cast<long long>(rtt));
  options.mbit = mbit;
  options.port = static_cast<int>(port);

  // The signals are taken synchronously by the main thread; the relay threads
  // inherit the blocked mask.
  const sigset_t stopSignals = brisvane::sim::detail::BlockStopSignals();

  try {
    LatencyProxy proxy(options);
    proxy.Start();
    std::printf("listening on %s\n", proxy.Address().c_str());
    std::fflush(stdout);
    // Ends on SIGINT or SIGTERM (the death signal is SIGTERM), or when a look
    // at the parent finds it gone.
    const timespec tick{0, 250'000'000};
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0 && ::getppid() == parent) {
    }
    proxy.Stop();
  } catch (const std::exception& e) {
    std::cerr << "latency-proxy: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
