// Whole runs over HTTPS, counted by the simulator: connections kept for the
// run, servers that drop them, photos of an item at the same time.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunFixture.h"

namespace brisvane::test {
namespace {

int Rows(const std::string& csv) {
  int n = -1;  // the header line
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++n;
  return n;
}

TEST(ConnectionReuse, OneConnectionPerHost) {
  RunFixture f(E2eSimOptions(), Transport::Https);
  SearchConditions c;
  c.count = 5;
  RunOutcome out = f.Run(c);
  EXPECT_EQ(out.resultCode, RunResult::Rows);
  EXPECT_EQ(Rows(out.csv), 5);
  // The HTTP/1.0 search on a connection of its own, every item on one kept one.
  EXPECT_EQ(f.sim->Counters().connections, 2);
  EXPECT_EQ(f.sim->Counters().tlsHandshakes, 2);
  EXPECT_EQ(f.sim->RequestsTo("/items/get").size(), 5u);
}

TEST(ConnectionReuse, ServersThatDropConnections) {
  struct Case {
    const char* label;
    bool closeAfterEachAnswer;
    std::chrono::milliseconds idle;
  };
  const Case cases[] = {{"closed after every answer", true, {}},
                        {"closed when idle", false, std::chrono::milliseconds(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sim::MarketSimOptions options = E2eSimOptions();
    options.closeAfterEachAnswer = c.closeAfterEachAnswer;
    options.keepAliveIdle = c.idle;
    options.linkBaseFromHost = true;  // three photos an item, from the simulator too
    options.photosPerItem = 3;
    RunFixture f(options, Transport::Https);
    SearchConditions conditions;
    conditions.saveImages = true;
    const std::filesystem::path photos = f.dir / "photos";
    std::filesystem::create_directory(photos);
    conditions.imageDir = photos.string() + "/";
    RunOutcome out = f.Run(conditions);
    EXPECT_EQ(out.resultCode, RunResult::Rows);
    EXPECT_EQ(Rows(out.csv), 6);
    EXPECT_EQ(out.summary.requests.retries, 0);
    EXPECT_EQ(out.summary.items.failedPhotos, 0);
    EXPECT_EQ(out.summary.items.photoRetries, 0);
    EXPECT_FALSE(std::filesystem::is_empty(photos));
  }
}

}  // namespace
}  // namespace brisvane::test
