// The body's way into the file: nothing is touched before Open, 1000-byte
// chunks under the zero-byte rule whatever pieces the network delivers, a
// limit that stops the body, a file that cannot be made stops it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BodySink.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::ReadBytes;

std::string Body() {
  std::string body;
  for (int i = 0; i < 3500; ++i) body.push_back(static_cast<char>('a' + i % 26));
  return body;
}

// Feeds body in pieces of the given sizes (the rest in one last piece).
std::string Written(const std::string& body, bool zeroByteRule,
                    const std::vector<std::size_t>& pieces) {
  test::TempDir dir;
  {
    BodySink sink(dir / "body", zeroByteRule);
    std::size_t at = 0;
    for (std::size_t size : pieces) {
      EXPECT_TRUE(sink.Consume(body.data() + at, size));
      at += size;
    }
    EXPECT_TRUE(sink.Consume(body.data() + at, body.size() - at));
  }
  return ReadBytes(dir / "body");
}

TEST(BodySink, ZeroByteDropsTheRestOfItsChunkWhateverThePieces) {
  std::string body = Body();
  body[1500] = '\0';
  body[3200] = '\0';
  const std::string expected = body.substr(0, 1500) + body.substr(2000, 1200);
  for (const auto& pieces :
       {std::vector<std::size_t>{}, {1}, {999, 2}, {1499, 1, 1}, {7, 1000, 1000}}) {
    EXPECT_EQ(Written(body, true, pieces), expected) << pieces.size() << " pieces";
  }
  EXPECT_EQ(Written(body, false, {999, 2}), body) << "binary files keep every byte";
}

TEST(BodySink, FileIsMadeOnlyWhenOpenedOrFed) {
  test::TempDir dir;
  {
    BodySink untouched(dir / "untouched", true);
    EXPECT_FALSE(untouched.Opened());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "untouched"));
  {
    BodySink empty(dir / "empty", true);
    empty.Open();
    EXPECT_TRUE(empty.Opened());
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "empty"));
  EXPECT_EQ(std::filesystem::file_size(dir / "empty"), 0u);
  // A target that cannot be made stops the body as a failed write.
  BodySink nowhere(dir / "missing" / "folder" / "body", true);
  EXPECT_FALSE(nowhere.Consume("abc", 3));
  EXPECT_TRUE(nowhere.WriteFailed());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(BodySink, LimitStopsTheBodyOnceItIsPassed) {
  test::TempDir dir;
  BodySink sink(dir / "body", false, 1000);
  const std::string piece(600, 'x');
  EXPECT_TRUE(sink.Consume(piece.data(), 400));
  EXPECT_TRUE(sink.Consume(piece.data(), 600)) << "exactly the limit is allowed";
  EXPECT_FALSE(sink.TooLarge());
  EXPECT_FALSE(sink.Consume(piece.data(), 1));
  EXPECT_TRUE(sink.TooLarge());
  EXPECT_FALSE(sink.WriteFailed());
}

}  // namespace
}  // namespace brisvane
