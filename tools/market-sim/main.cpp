// market-sim: serves a catalog folder as the marketplace on 127.0.0.1 until
// SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "LoopbackServer.h"
#include "MarketSim.h"
#include "ReferenceRoutes.h"
#include "SelfSignedCert.h"

namespace {

// Runs the marketplace simulator from the command line. Flags are read into MarketSimOptions, plus
// a TLS folder and a seed folder. If a TLS folder is given, a self-signed certificate is made
// there first. The simulator is then built, the reference routes are added, and it is started. The
// main thread waits for SIGINT or SIGTERM, then stops the simulator and prints its request and
// connection totals. Exit codes: 2 for bad usage, 1 for any exception, 0 after a normal stop.
void Usage() {
  std::cerr
      << "usage: market-sim --catalog DIR [--port N] [--tls-dir DIR]\n"
         "                  [--layout items-first|meta-first] [--generated-items N]\n"
         "                  [--generated-shops N]\n"
         "                  [--seed-dir DIR] [--link-base URL | --link-base-from-host]\n"
         "                  [--photos-per-item N] [--photo-bytes N] [--rate-limit-every N]\n"
         "                  [--keep-alive-idle-ms N] [--close-after-answer]\n"
         "  --seed-dir DIR the reference data's seed files (category page, brand list, data sets)\n"
         "  --tls-dir DIR  serve HTTPS with a certificate made in DIR (sim-cert.pem is\n"
         "                 the CA file for clients)\n"
         "  --link-base URL       addresses inside answers start with URL (a proxy)\n"
         "  --link-base-from-host ... with the address each request was sent to\n"
         "  --generated-shops N   N generated Shops products among the items\n"
         "  --photos-per-item N   every item lists N photos\n"
         "  --photo-bytes N       every photo has N bytes\n"
         "  --rate-limit-every N  the first request for every N-th item is answered 429\n"
         "  --keep-alive-idle-ms N  a kept connection idle for N ms is closed\n"
         "  --close-after-answer  every connection is closed after its answer\n"
         "On SIGINT or SIGTERM it prints what it served and ends.\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brisvane::sim;
  MarketSimOptions options;
  std::string tlsDir;
  // The seed folder defaults to a value fixed at build time; --seed-dir replaces it.
  std::string seedDir = MARKET_SIM_SEED_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the flag's value by advancing i past it, so the loop never reads that value as a flag.
    // A flag given last with no value, such as a trailing "--port", prints usage and exits with 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--catalog") {
      options.catalogDir = value();
    } else if (arg == "--keep-alive-idle-ms") {
      // atoi turns a non-numeric value into 0, so "--keep-alive-idle-ms x" sets a 0 ms idle time.
      options.keepAliveIdle = std::chrono::milliseconds(std::atoi(value().c_str()));
    } else if (arg == "--close-after-answer") {
      options.closeAfterEachAnswer = true;
    } else if (arg == "--port") {
      options.port = std::atoi(value().c_str());
    } else if (arg == "--tls-dir") {
      tlsDir = value();
    } else if (arg == "--seed-dir") {
      seedDir = value();
    } else if (arg == "--generated-items") {
      options.generatedItems = std::atoi(value().c_str());
    } else if (arg == "--generated-shops") {
      options.generatedShopProducts = std::atoi(value().c_str());
    } else if (arg == "--link-base") {
      options.linkBase = value();
    } else if (arg == "--link-base-from-host") {
      options.linkBaseFromHost = true;
    } else if (arg == "--photos-per-item") {
      options.photosPerItem = std::atoi(value().c_str());
    } else if (arg == "--photo-bytes") {
      // strtoull is used here, so photo sizes above the int range are accepted.
      options.photoBytes = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--rate-limit-every") {
      options.rateLimitEveryNthItem = std::atoi(value().c_str());
    } else if (arg == "--layout") {
      // Any layout name other than the two listed ends the program with usage and code 2.
      std::string l = value();
      if (l == "items-first") {
        options.layout = SearchLayout::ItemsFirst;
      } else if (l == "meta-first") {
        options.layout = SearchLayout::MetaFirst;
      } else {
        Usage();
        return 2;
      }
    } else {
      // This also catches "--help" and "-h", which are not matched above; they print usage and
      // exit 0, while any other unknown flag exits 2.
      Usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  // --catalog is the only required flag.
  if (options.catalogDir.empty()) {
    Usage();
    return 2;
  }

  // The signals are taken synchronously by the main thread; every thread the
  // simulator starts inherits the blocked mask.
  const sigset_t stopSignals = detail::BlockStopSignals();

  try {
    // The certificate is made before MarketSim is constructed, so its paths are already in the
    // options it receives.
    if (!tlsDir.empty()) {
      TlsFiles files = MakeSelfSignedCert(tlsDir);
      options.certFile = files.certFile;
      options.keyFile = files.keyFile;
    }
    MarketSim sim(options);
    AddReferenceRoutes(sim, {seedDir, true});
    sim.Start();
    // Flushing makes the URL line reach a reader of a pipe at once, since piped stdout is
    // buffered.
    std::printf("listening on %s\n", sim.BaseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    // Blocks here until one of the blocked stop signals arrives; the simulator keeps serving on
    // its own threads meanwhile.
    sigwait(&stopSignals, &received);
    sim.Stop();
    // The totals are read only after Stop has returned.
    SimCounters c = sim.Counters();
    std::printf("served requests=%zu connections=%d tls_handshakes=%d rate_limited=%d\n",
                sim.Requests().size(), c.connections, c.tlsHandshakes, c.rateLimited);
  } catch (const std::exception& e) {
    std::cerr << "market-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
