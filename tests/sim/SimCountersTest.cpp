// What the simulator counts and how benchmarks shape its answers: the numbers
// the network benchmarks and the connection-reuse tests read.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpFetch.h"
#include "support/RecordingPacer.h"
#include "support/FileBytes.h"
#include "support/SimFixture.h"

namespace brisvane::sim {
namespace {

using test::SimServer;
using test::TempDir;
using test::Transport;

TEST(SimCountersTest, CountsConnectionsHandshakesAndOverlap) {
  SimServer sim(Transport::Https);
  // Each /slow/ request waits until three are in, so all three overlap.
  std::mutex mutex;
  std::condition_variable arrived;
  int inside = 0;
  sim->AddPrefixRoute("GET", "/slow/", [&](const SimRequest&) {
    std::unique_lock lock(mutex);
    ++inside;
    arrived.notify_all();
    // The limit (below the client's stall time-out) only ends the wait of clients that never
    // overlap.
    arrived.wait_for(lock, std::chrono::seconds(20), [&] { return inside >= 3; });
    return SimResponse{};
  });
  TempDir dir;
  ServiceConfig config = sim.Config();
  test::RecordingPacer pacer;
  std::vector<std::thread> clients;
  clients.reserve(3);
  for (int i = 0; i < 3; ++i) {
    clients.emplace_back([&, i] {
      HttpFetch http(config, pacer);
      http.GetPlain(sim.BaseUrl() + "/slow/" + std::to_string(i), dir / std::to_string(i));
    });
  }
  for (auto& c : clients) c.join();
  HttpFetch http(config, pacer);
  EXPECT_TRUE(http.GetPlain(sim.BaseUrl() + "/photos/a.jpg", dir / "a").Succeeded());

  SimCounters counters = sim->Counters();
  EXPECT_EQ(counters.connections, 4);
  EXPECT_EQ(counters.tlsHandshakes, 4);
  EXPECT_EQ(sim->PeakOpenRequests("/slow/"), 3);
  EXPECT_EQ(sim->PeakOpenRequests("/photos/"), 1);
}

TEST(SimCountersTest, ShapesAnswersForBenchmarks) {
  MarketSimOptions options = test::DefaultSimOptions();
  options.linkBase = "http://127.0.0.1:1";
  options.photosPerItem = 4;
  options.photoBytes = 150000;
  options.rateLimitEveryNthItem = 2;
  SimServer sim(options);
  TempDir dir;
  test::RecordingPacer pacer;
  HttpFetch http(sim.Config(), pacer);
  auto item = [&](const std::string& id) {
    return http.GetToFileWithHeader(sim.BaseUrl() + "/items/get?id=" + id, dir / "item", "",
                                    AnswerKind::Item);
  };

  EXPECT_EQ(item("m10293847561").status, 200);
  std::string detail = test::ReadBytes(dir / "item");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(detail.find("\"http://127.0.0.1:1/item/detail/orig/photos/m10293847561_" +
                          std::to_string(n)),
              std::string::npos)
        << n;
  }
  EXPECT_EQ(detail.find("m10293847561_5"), std::string::npos);
  EXPECT_EQ(detail.find(sim.BaseUrl()), std::string::npos);

  // The second distinct item is limited once; the retry gets its answer.
  FetchResult limited = item("m11223344556");
  EXPECT_EQ(limited.status, 200);
  EXPECT_EQ(limited.retries, 1);
  EXPECT_EQ(item("m11223344556").retries, 0);
  EXPECT_EQ(item("m10293847561").status, 200);
  EXPECT_EQ(sim->Counters().rateLimited, 1);

  EXPECT_TRUE(
      http.GetPlain(sim.BaseUrl() + "/item/detail/orig/photos/x_1.jpg", dir / "photo").Succeeded());
  EXPECT_EQ(std::filesystem::file_size(dir / "photo"), 150000u);
}

}  // namespace
}  // namespace brisvane::sim
