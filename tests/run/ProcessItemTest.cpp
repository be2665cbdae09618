// ProcessItem and photo saving over loopback against the marketplace
// simulator, over HTTPS so the answers' photo URLs are https like the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileBytes.h"
#include "SimCatalog.h"
#include "run/RunContext.h"
#include "export/CsvWriter.h"
#include "run/PhotoSaver.h"
#include "run/ProcessItem.h"
#include "platform/TextCodec.h"
#include "support/RecordingHost.h"
#include "support/RecordingPacer.h"
#include "support/ChangedAnswer.h"
#include "support/FixedAnswer.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::ReadBytes;

namespace fs = std::filesystem;

using Pauses = std::vector<long long>;

// The fields of a written row, read back as UTF-8 by a reader that honours
// the quotes.
std::vector<std::string> RowFields(const std::string& cp932Row) {
  const std::string line = Cp932ToUtf8(cp932Row);
  std::vector<std::string> fields;
  std::size_t p = 0;
  while (p < line.size() && line[p] == '"') {
    std::size_t close = line.find('"', p + 1);
    if (close == std::string::npos) break;
    fields.push_back(line.substr(p + 1, close - p - 1));
    p = close + 1;
    if (p < line.size() && line[p] == ',') ++p;
  }
  return fields;
}

// Gives the item-detail request its extra line and remembers what was asked.
class RecordingTokens final : public TokenSource {
 public:
  struct Ask {
    RequestKind kind;
    std::string method;
    std::string url;
  };

  std::string ExtraHeader(RequestKind kind, std::string_view method,
                          std::string_view url) override {
    std::lock_guard lock(m_mutex);
    m_asked.push_back({kind, std::string(method), std::string(url)});
    return "X-Item-Token: t-42";
  }
  std::string SearchSession() override { return {}; }
  std::vector<Ask> Asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<Ask> m_asked;
};

class ProcessItemTest : public ::testing::Test {
 protected:
  ProcessItemTest() : server(test::Transport::Https), config(server.Config()) {
    photoDir = dir / "photos";
    fs::create_directory(photoDir);
    conditions.imageDir = photoDir.string() + "/";
  }

  // A fresh run context (after the test has set its conditions).
  RunContext& Context() {
    http = std::make_unique<HttpFetch>(config, pacer, &terminate);
    ctx = std::make_unique<RunContext>(config, conditions, *http, scratch, pacer, tokens, host,
                                       terminate);
    return *ctx;
  }

  bool Process(const std::string& itemId, bool shopProduct = false) {
    return ProcessItem(Context(), csv, FoundItem{itemId, shopProduct});
  }

  std::vector<std::string> PhotoFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(photoDir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<std::string> Numbered(const std::string& itemId, int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) {
      names.push_back(itemId + (n < 10 ? "_0" : "_") + std::to_string(n) + ".jpg");
    }
    return names;
  }

  std::string PhotoPath(const std::string& itemId, int n) const {
    return "/item/detail/orig/photos/" + itemId + "_" + std::to_string(n) + ".jpg";
  }

  // items/get answers `answer` ("{{BASE}}" replaced) whatever the ID.
  void AnswerItemsWith(std::string answer) {
    std::string base = server.BaseUrl();
    std::size_t at;
    while ((at = answer.find("{{BASE}}")) != std::string::npos) answer.replace(at, 8, base);
    server->AddRoute("GET", "/items/get", test::FixedAnswer(answer));
  }

  static std::string Fixture(const std::string& itemId) {
    return ReadBytes(test::SimCatalogDir() / "items" / (itemId + ".json"));
  }

  test::SimServer server;
  test::TempDir dir;
  ServiceConfig config;
  SearchConditions conditions;
  fs::path photoDir;
  ScratchFile scratch{dir / "tmp.dat"};
  test::RecordingPacer pacer;
  test::RecordingHost host;
  RecordingTokens tokens;
  std::atomic<bool> terminate{false};
  std::unique_ptr<HttpFetch> http;
  std::unique_ptr<RunContext> ctx;
  std::ostringstream out;
  CsvWriter csv{out};
};

TEST_F(ProcessItemTest, FetchesPacesAndWritesTheRow) {
  ASSERT_TRUE(Process("m90000000001"));

  auto requests = server->RequestsTo("/items/get");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/items/get?id=m90000000001");
  EXPECT_EQ(requests[0].Header("X-Item-Token").value_or(""), "t-42");
  auto asked = tokens.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, RequestKind::ItemDetail);
  EXPECT_EQ(asked[0].method, "GET");
  EXPECT_EQ(asked[0].url, server.BaseUrl() + "/items/get?id=m90000000001");

  EXPECT_EQ(pacer.Pauses(), (Pauses{800, 100}));
  EXPECT_EQ(ctx->marketStats.requests, 1);
  EXPECT_EQ(ctx->marketStats.httpErrors, 0);

  const std::string row = out.str();
  ASSERT_GE(row.size(), 2u);
  EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
  std::vector<std::string> fields = RowFields(row);
  ASSERT_EQ(fields.size(), 45u);
  EXPECT_EQ(fields[0], "m90000000001");
  // The name whole, blanks after its commas kept.
  EXPECT_EQ(fields[1], "CD -Phat, Pinky, Powerful & Hard!!- 初回盤");
  EXPECT_EQ(fields[26], server.BaseUrl() + PhotoPath("m90000000001", 3));
  EXPECT_EQ(fields[27], "");
  // Saving photos is off: the row keeps the URLs and no file is written.
  EXPECT_TRUE(PhotoFiles().empty());
  EXPECT_TRUE(server->RequestsTo(PhotoPath("m90000000001", 1)).empty());
}

TEST_F(ProcessItemTest, ItemIdIsPercentEncodedInTheRequest) {
  const std::string odd = "m1&id=m2/../x y";
  ASSERT_TRUE(Process(odd));  // an unknown item is gone: its row of ID and page
  auto requests = server->RequestsTo("/items/get");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/items/get?id=m1%26id%3Dm2%2F..%2Fx%20y");
  EXPECT_EQ(requests[0].QueryParam("id").value_or(""), odd);
}

TEST_F(ProcessItemTest, GoneItemGivesIdAndItemPageOnly) {
  ASSERT_TRUE(Process("m90000000098"));
  std::string want = "\"m90000000098\"";
  for (int k = 0; k < 43; ++k) want += ",\"\"";
  want += ",\"https://jp.mercari.com/item/m90000000098\"\r\n";
  EXPECT_EQ(out.str(), want);
  EXPECT_EQ(ctx->marketStats.httpErrors, 1);
  EXPECT_EQ(ctx->items.gone, 1);
  EXPECT_EQ(ctx->items.skipped, 0);
}

// Not a complete answer after four attempts: no row, the item is skipped.
TEST_F(ProcessItemTest, NoCompleteAnswerWritesNoRow) {
  sim::Fault closed;
  closed.closeWithoutAnswer = true;
  sim::Fault empty;
  empty.emptyBody = true;
  sim::Fault blankFirstLine;
  blankFirstLine.zeroByteAt = 0;  // the zero byte drops the rest of the first 1000 bytes
  const std::pair<const char*, sim::Fault> cases[] = {{"closed without answer", closed},
                                                      {"empty body", empty},
                                                      {"first line lost", blankFirstLine}};
  for (const auto& [label, fault] : cases) {
    SCOPED_TRACE(label);
    // An older answer in the scratch file must never be read as this item's.
    {
      std::ofstream old(scratch.Path(), std::ios::binary);
      old << Fixture("m90000000002");
    }
    server->SetFault("/items/get", fault);
    pacer.Clear();
    EXPECT_FALSE(Process("m90000000001"));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(pacer.Pauses(), (Pauses{2000, 4000, 8000, 800}));
    EXPECT_EQ(ctx->items.skipped, 1);
    EXPECT_EQ(ctx->marketStats.retries, 3);
    server->ClearFaults();
  }
}

// The answer is read whole: laid out over several lines it gives the same
// row; two values one after the other are no answer and are asked again.
TEST_F(ProcessItemTest, AnswerIsReadWholeWhateverItsLineBreaks) {
  const std::string compact = Fixture("m90000000001");
  AnswerItemsWith(compact);
  ASSERT_TRUE(Process("m90000000001"));
  const std::string row = out.str();
  out.str("");
  AnswerItemsWith("  \t \r\n" + nlohmann::json::parse(compact).dump(2) + "\n");
  ASSERT_TRUE(Process("m90000000001"));
  EXPECT_EQ(out.str(), row);
  EXPECT_EQ(ctx->items.layoutMismatches, 0);
  out.str("");
  server->ClearRequests();

  std::string first = compact;
  first.erase(first.find('\n'));
  AnswerItemsWith(first + "\n{\"data\":{\"id\":\"m90000000001\",\"price\":999}}\n");
  EXPECT_FALSE(Process("m90000000001"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(server->RequestsTo("/items/get").size(), 4u);
}

TEST_F(ProcessItemTest, PhotosAreSavedInOrderUnderTheTrimmedFolder) {
  conditions.saveImages = true;
  conditions.imageDir = "  " + photoDir.string() + "/ \t";
  // The first photo arrives last: numbers follow the answer, not arrival.
  sim::Fault slow;
  slow.delay = std::chrono::milliseconds(300);
  server->SetFault(PhotoPath("m90000000001", 1), slow);
  // No photo is answered before a second one is asked for; a client that
  // fetches them one by one is answered after the wait and fails below.
  // The limit, below the client's stall time-out, only ends the hold of a
  // client that never asks for two.
  server->HoldUntilOpen("/item/detail/orig/photos/", 2, std::chrono::seconds(20));
  // Links planted at a temporary and at a final name are never written through.
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim,
                     PhotoPartPath(conditions.imageDir, "m90000000001", 1, scratch.Token()));
  fs::create_symlink(victim, photoDir / "m90000000001_02.jpg");
  ASSERT_TRUE(Process("m90000000001"));
  EXPECT_EQ(ReadBytes(victim), "keep");
  EXPECT_GE(server->PeakOpenRequests("/item/detail/orig/photos/"), 2)
      << "photos one after the other";
  EXPECT_EQ(PhotoFiles(), Numbered("m90000000001", 3));
  for (int n = 1; n <= 3; ++n) {
    // Binary-safe: the generated photos hold zero bytes.
    std::string want = sim::GeneratedPhoto("m90000000001_" + std::to_string(n) + ".jpg");
    ASSERT_NE(want.find('\0'), std::string::npos);
    EXPECT_EQ(ReadBytes(photoDir / Numbered("m90000000001", 3)[static_cast<std::size_t>(n - 1)]),
              want);
  }
  // No pause between photos; the row keeps the URLs.
  EXPECT_EQ(pacer.Pauses(), (Pauses{800, 100}));
  EXPECT_EQ(RowFields(out.str()).at(24), server.BaseUrl() + PhotoPath("m90000000001", 1));
}

TEST_F(ProcessItemTest, AtMostTwentyPhotos) {
  conditions.saveImages = true;
  ASSERT_TRUE(Process("m90000000003"));
  EXPECT_EQ(PhotoFiles(), Numbered("m90000000003", 20));
  EXPECT_TRUE(server->RequestsTo(PhotoPath("m90000000003", 21)).empty());
}

TEST_F(ProcessItemTest, FailedPhotoIsPassedOverAndLeavesNoFile) {
  conditions.saveImages = true;
  sim::Fault missing;
  missing.status = 404;
  sim::Fault cut;
  cut.truncateAt = 10;
  server->SetFault(PhotoPath("m90000000001", 1), missing);
  server->SetFault(PhotoPath("m90000000001", 2), cut);
  ASSERT_TRUE(Process("m90000000001"));
  EXPECT_EQ(PhotoFiles(), (std::vector<std::string>{"m90000000001_03.jpg"}));
  // The 404 is not tried again, the cut photo three more times; the row is written.
  EXPECT_EQ(server->RequestsTo(PhotoPath("m90000000001", 1)).size(), 1u);
  EXPECT_EQ(server->RequestsTo(PhotoPath("m90000000001", 2)).size(), 4u);
  EXPECT_EQ(ctx->items.failedPhotos, 2);
  EXPECT_EQ(ctx->items.photoRetries, 3);
  EXPECT_EQ(RowFields(out.str()).at(0), "m90000000001");
}

// The bytes decide the extension: PNG and WebP keep theirs, and anything
// that is no image (a CDN's HTML page with 200) is a failed photo, not a file.
TEST_F(ProcessItemTest, PhotoBytesDecideTheExtension) {
  conditions.saveImages = true;
  const auto serve = [this](int n, std::string body) {
    // What the Content-Type says does not count.
    server->AddRoute("GET", PhotoPath("m90000000001", n),
                     test::FixedAnswer(std::move(body), 200, "image/jpeg"));
  };
  const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(100, 'p');
  serve(1, "<!DOCTYPE html><html><body>Access denied</body></html>\n");
  serve(2, png);
  ASSERT_TRUE(Process("m90000000001"));
  EXPECT_EQ(PhotoFiles(), (std::vector<std::string>{"m90000000001_02.png", "m90000000001_03.jpg"}));
  EXPECT_EQ(ReadBytes(photoDir / "m90000000001_02.png"), png);
  EXPECT_EQ(ctx->items.failedPhotos, 1);
  ASSERT_FALSE(host.Logged().empty());
  EXPECT_EQ(host.Logged().back(), "画像を保存できませんでした（画像ではありません）: " +
                                      server.BaseUrl() + PhotoPath("m90000000001", 1));

  struct Case {
    const char* label;
    std::string head;
    const char* extension;  // nullptr: no image
  } cases[] = {
      {"JPEG", "\xFF\xD8\xFF\xE0", ".jpg"},
      {"PNG", png, ".png"},
      {"WebP", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ".webp"},
      {"RIFF of another kind", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), nullptr},
      {"HTML", "<html>", nullptr},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    const auto extension = PhotoExtension(c.head);
    EXPECT_EQ(extension.has_value(), c.extension != nullptr) << c.label;
    if (extension && c.extension) {
      EXPECT_EQ(*extension, c.extension) << c.label;
    }
  }
}

// A run claiming the photo folder removes the partial photos of runs that no
// longer live there, and nothing else: a living run is known by its lock in
// the photo folder, whatever data folder it runs from.
TEST(PhotoParts, OnlyPartsOfNoLivingRunAreRemoved) {
  test::TempDir dir;
  fs::create_directories(dir / "photos");
  const fs::path photos = dir / "photos";
  const std::string folder = photos.string() + "/";
  const std::string living = "aaaaaaaaaaaaaaaa";  // another data folder's run, alive
  const std::string killed = "0123456789abcdef";  // killed: its lock is there, held by nobody
  LockedFile livingLock = HoldPhotoFolder(photos, living);
  std::ofstream(PhotoFolderLockPath(photos, killed)) << "";
  const fs::path betweenByteAndRename = PhotoPartPath(folder, "m1", 1, living);
  const fs::path downloading = PhotoPartPath(folder, "m1", 4, "fedcba9876543210");
  std::ofstream(betweenByteAndRename) << "a living run's, whole but not renamed yet";
  std::ofstream(PhotoPartPath(folder, "m1", 2, killed)) << "a killed run's";
  std::ofstream(photos / "m1_03.jpg.part") << "an older version's";
  LockedFile held = LockedFile::CreateNew(downloading);
  std::ofstream(photos / "m1_01.jpg") << "a photo";
  std::ofstream(photos / "holiday.part") << "someone else's";
  std::ofstream(photos / ".brisvane-notes.txt") << "not a lock";

  LockedFile own = HoldPhotoFolder(photos, "bbbbbbbbbbbbbbbb");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(photos)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {".brisvane-aaaaaaaaaaaaaaaa.lock",
                                       ".brisvane-bbbbbbbbbbbbbbbb.lock",
                                       ".brisvane-notes.txt",
                                       "holiday.part",
                                       betweenByteAndRename.filename().string(),
                                       "m1_01.jpg",
                                       downloading.filename().string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // Once the living run has ended without clean-up, its part goes too.
  livingLock.Close();
  own.RemoveAndClose();
  own = HoldPhotoFolder(photos, "bbbbbbbbbbbbbbbb");
  EXPECT_FALSE(fs::exists(betweenByteAndRename));
  EXPECT_FALSE(fs::exists(PhotoFolderLockPath(photos, living)));
}

TEST_F(ProcessItemTest, CancelDuringPhotosWritesNoRow) {
  conditions.saveImages = true;
  // Every photo hangs; the cancel comes once two are in flight at once.
  sim::Fault hang;
  hang.delay = std::chrono::seconds(20);
  for (int n = 1; n <= 3; ++n) server->SetFault(PhotoPath("m90000000001", n), hang);
  std::chrono::steady_clock::time_point cancelledAt;
  std::jthread canceller([&](const std::stop_token& processEnded) {
    while (server->PeakOpenRequests("/item/detail/orig/photos/") < 2 &&
           !processEnded.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    cancelledAt = std::chrono::steady_clock::now();
    terminate.store(true);
  });
  EXPECT_FALSE(Process("m90000000001"));
  canceller.request_stop();
  canceller.join();
  ASSERT_GE(server->PeakOpenRequests("/item/detail/orig/photos/"), 2)
      << "it ended before the photos";
  // A cancel ends the downloads at once; the margin is for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(10));
  EXPECT_TRUE(PhotoFiles().empty()) << "no .part file and no photo of an item without a row";
  EXPECT_EQ(ctx->items.failedPhotos, 0) << "a cancelled photo did not fail";
  EXPECT_EQ(out.str(), "");
}

// The others are never asked for, but each counts as a failed photo with its cause.
TEST_F(ProcessItemTest, OnlyHttpsPhotoUrlsAreFetched) {
  conditions.saveImages = true;
  const std::string plain = "http://127.0.0.1:" + std::to_string(server->Port());
  AnswerItemsWith(
      R"({"result":"OK","data":{"id":"m5","status":"on_sale","name":"x","price":1,"description":"d",)"
      R"("photos":["file:///etc/hostname?https://a","ftp://127.0.0.1/photos/f.jpg?https://a",)"
      "\"" +
      plain +
      R"(/p/photos/plain.jpg?https://a","{{BASE}}/p/photos/ok.jpg?1"],)"
      R"("photo_paths":[],"pager_id":1}})");
  RunLog log;
  Context().log = &log;
  ASSERT_TRUE(ProcessItem(*ctx, csv, FoundItem{"m5", false}));
  EXPECT_EQ(PhotoFiles(), (std::vector<std::string>{"m5_04.jpg"}));
  EXPECT_TRUE(server->RequestsTo("/p/photos/plain.jpg").empty());
  EXPECT_EQ(server->RequestsTo("/p/photos/ok.jpg").size(), 1u);
  EXPECT_EQ(ctx->items.failedPhotos, 3);
  const std::vector<RunLogEvent> events = log.Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, RunLogKind::FailedPhoto);
  EXPECT_TRUE(events[1].subject.starts_with("ftp://127.0.0.1/photos/f.jpg")) << events[1].subject;
  EXPECT_NE(events[1].cause.find("https ではないアドレス"), std::string::npos) << events[1].cause;
}

TEST_F(ProcessItemTest, IdNotOfLettersAndDigitsSavesNoPhotos) {
  conditions.saveImages = true;
  AnswerItemsWith(Fixture("m90000000001"));
  ASSERT_TRUE(Process("../m90000000001"));
  EXPECT_TRUE(PhotoFiles().empty());
  EXPECT_TRUE(server->RequestsTo(PhotoPath("m90000000001", 1)).empty());
  EXPECT_EQ(RowFields(out.str()).at(0), "../m90000000001");
}

// A Shops product is asked at its own endpoint with the item request's
// header line, never at items/get, and paced like an item.
TEST_F(ProcessItemTest, ShopsProductAtItsOwnEndpoint) {
  conditions.saveImages = true;
  const std::string id = "2Zk8PqT6wYbN3cRz5LmQ9v";
  ASSERT_TRUE(Process(id, true));
  EXPECT_TRUE(server->RequestsTo("/items/get").empty());
  auto requests = server->RequestsTo("/v1/marketplaces/shops/products/" + id);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "view=FULL&imageType=JPEG");
  EXPECT_EQ(requests[0].Header("X-Item-Token").value_or(""), "t-42");
  EXPECT_EQ(requests[0].Header("X-Platform").value_or(""), "web");
  auto asked = tokens.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].url, server.BaseUrl() + "/v1/marketplaces/shops/products/" + id +
                              "?view=FULL&imageType=JPEG");
  EXPECT_EQ(pacer.Pauses(), (Pauses{800, 100}));
  std::vector<std::string> fields = RowFields(out.str());
  ASSERT_EQ(fields.size(), 45u);
  EXPECT_EQ(fields[0], id);
  EXPECT_EQ(fields[1], "【公式】化粧水 しっとり 200ml");
  EXPECT_EQ(fields[20], "コスメ公式ショップ");
  EXPECT_EQ(fields[44], "https://jp.mercari.com/shops/product/" + id);
  // Photos as for any listing, asked for as JPEG.
  EXPECT_EQ(fields[24], server.BaseUrl() + "/shops/photos/" + id + "_1.jpg@jpg");
  EXPECT_EQ(PhotoFiles(), Numbered(id, 1));
}

TEST_F(ProcessItemTest, ShopsProductGoneOnlyWithCodeFive) {
  ASSERT_TRUE(Process("UnknownShopProduct0001", true));
  EXPECT_EQ(
      RowFields(out.str()),
      (std::vector<std::string>{"UnknownShopProduct0001",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "https://jp.mercari.com/shops/product/UnknownShopProduct0001"}));
  EXPECT_EQ(ctx->items.gone, 1);
  // A 404 page that is not the endpoint's "not found" is a failed request.
  out.str("");
  server->AddPrefixRoute("GET", "/v1/marketplaces/shops/products/",
                         test::FixedAnswer("<html><body>404</body></html>\n", 404, "text/html"),
                         sim::RouteKind::Api);
  EXPECT_FALSE(Process("2Zk8PqT6wYbN3cRz5LmQ9v", true));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(ctx->items.gone, 0);
  EXPECT_EQ(ctx->items.skipped, 1);
}

// An answer without an item object is skipped like a cut answer: no row.
TEST_F(ProcessItemTest, AnswerWithoutAnItemWritesNoRow) {
  for (const char* answer : {"null\n", "{}\n", "{\"result\":\"OK\",\"data\":{}}\n",
                             "{\"result\":\"OK\",\"data\":{\"name\":\"x\"},\"meta\":{}}\n"}) {
    SCOPED_TRACE(answer);
    AnswerItemsWith(answer);
    EXPECT_FALSE(Process("m90000000001"));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ctx->items.skipped, 1);
    EXPECT_EQ(ctx->items.gone, 0);
    EXPECT_EQ(server->RequestsTo("/items/get").size(), 1u) << "a whole answer is not asked again";
    server->ClearRequests();
  }
}

// A changed answer still gets its row, and is counted with its column.
TEST_F(ProcessItemTest, ChangedLayoutIsCountedAndTheRowWritten) {
  AnswerItemsWith(test::WithChangedCondition(Fixture("m90000000001")));
  ASSERT_TRUE(Process("m90000000001"));
  EXPECT_EQ(ctx->items.layoutMismatches, 1);
  EXPECT_EQ(ctx->items.mismatchColumns, (std::set<int>{col::Condition}));
  EXPECT_EQ(RowFields(out.str()).at(0), "m90000000001");
}

}  // namespace
}  // namespace brisvane
