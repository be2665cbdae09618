// The one judgement both HTTP editions share: what an exchange came to, from
// what the backend saw and what the body's sink did. Where several things went
// wrong at once, the order decides; the target file is made only for an
// answer that counts.
// MinGW's GCC 12 at -O3 takes the strings of this table's cases for
// uninitialized (a false alarm of its own about designated initializers).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/BodySink.h"
#include "platform/ExchangeEnd.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace brisvane::http {
namespace {

struct Case {
  const char* name = "";
  ExchangeEnd end{};
  std::string body{};                  // fed to the sink before the judgement
  std::uint64_t limit = 0;             // the sink's limit (0: none)
  bool targetInMissingFolder = false;  // the file cannot be made
  std::string error{};                 // the backend's transport error text
  FetchOutcome outcome = FetchOutcome::Complete;
  NoAnswerCause cause = NoAnswerCause::None;
  std::string location{};
  std::optional<std::string> file{};  // the target's bytes; nothing: no file
};

const Case kCases[] = {
    {.name = "a 200 with an empty body still makes the file",
     .end = {.status = 200},
     .outcome = FetchOutcome::Complete,
     .file = ""},
    {.name = "a 404 keeps its body",
     .end = {.status = 404},
     .body = "gone",
     .outcome = FetchOutcome::Gone,
     .file = "gone"},
    {.name = "a cancel outranks a failed write",
     .end = {.cancelled = true, .status = 200, .brokeOff = true},
     .body = "abc",
     .targetInMissingFolder = true,
     .outcome = FetchOutcome::Cancelled},
    {.name = "a body over the limit outranks the transfer's failure",
     .end = {.status = 200, .brokeOff = true},
     .body = "0123456789",
     .limit = 5,
     .error = "write error",
     .outcome = FetchOutcome::TooLarge},
    {.name = "an announced length over the limit",
     .end = {.overLimit = true, .status = 200},
     .outcome = FetchOutcome::TooLarge},
    {.name = "a file not written is ours, not the site's",
     .end = {.status = 503, .brokeOff = true},
     .body = "abc",
     .targetInMissingFolder = true,
     .outcome = FetchOutcome::NotStored},
    {.name = "an empty answer whose file cannot be made",
     .end = {.status = 200},
     .targetInMissingFolder = true,
     .outcome = FetchOutcome::NotStored},
    {.name = "an address we never ask",
     .end = {.notSent = true, .cause = NoAnswerCause::Reset},
     .error = "URL malformed",
     .outcome = FetchOutcome::ClientError},
    {.name = "no status: the backend's cause",
     .end = {.cause = NoAnswerCause::Dns, .brokeOff = true},
     .error = "could not resolve",
     .outcome = FetchOutcome::NoAnswer,
     .cause = NoAnswerCause::Dns},
    {.name = "a body that broke off keeps what came",
     .end = {.status = 200, .brokeOff = true},
     .body = "par",
     .error = "connection reset",
     .outcome = FetchOutcome::CutShort,
     .file = "par"},
    {.name = "a body shorter than announced, without a transport error",
     .end = {.status = 200, .brokeOff = true},
     .body = "par",
     .outcome = FetchOutcome::CutShort,
     .file = "par"},
    {.name = "a redirect gives its target and makes no file",
     .end = {.status = 302, .redirectTo = "https://example.test/next"},
     .outcome = FetchOutcome::ClientError,
     .location = "https://example.test/next"},
    {.name = "a redirect that broke off is not followed",
     .end = {.status = 301, .brokeOff = true, .redirectTo = "https://example.test/next"},
     .error = "connection reset",
     .outcome = FetchOutcome::CutShort},
};

TEST(ExchangeEnd, OutcomeFromWhatHappened) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto target = c.targetInMissingFolder ? dir / "missing" / "body" : dir.Path() / "body";
    BodySink sink(target, true, c.limit);
    if (!c.body.empty()) sink.Consume(c.body.data(), c.body.size());
    FetchResult result;
    result.error = c.error;
    std::string location;
    Classify(c.end, sink, target, result, location);

    EXPECT_EQ(OutcomeName(result.outcome), OutcomeName(c.outcome));
    EXPECT_EQ(result.status, c.end.status);
    EXPECT_EQ(result.answered, c.end.status > 0);
    EXPECT_EQ(result.cause, c.cause);
    EXPECT_EQ(location, c.location);
    EXPECT_EQ(std::filesystem::exists(target), c.file.has_value());
    if (c.file) {
      EXPECT_EQ(test::ReadBytes(target), *c.file);
    }
    // The error text: the backend's own, a default for a short body, the
    // file's failure for a body not stored.
    if (c.outcome == FetchOutcome::NotStored) {
      EXPECT_NE(result.storeError, 0);
      EXPECT_EQ(result.error.rfind("cannot write ", 0), 0u) << result.error;
    } else if (c.outcome == FetchOutcome::CutShort && c.error.empty()) {
      EXPECT_EQ(result.error, "the body ended before its announced length");
    } else {
      EXPECT_EQ(result.error, c.error);
    }
  }
}

}  // namespace
}  // namespace brisvane::http
