// Status classes, the Retry-After value, the back-off and the cancellable wait.
#include <gtest/gtest.h>

#include <thread>

#include "net/HeaderTokens.h"
#include "net/HttpFetch.h"
#include "platform/FetchOutcome.h"
#include "platform/Pacer.h"

namespace brisvane {
namespace {

using std::chrono::seconds;

// Status 429, all 5xx and 0 (no answer) are retried. 401 and 403 are Refused, only 404 is Gone,
// and 410 and 3xx fall to ClientError. CutShort is retried, but TooLarge and Cancelled are not.
TEST(RequestOutcome, StatusClasses) {
  struct Case {
    long status;
    FetchOutcome outcome;
    bool retried;
  } cases[] = {
      {200, FetchOutcome::Complete, false},    {204, FetchOutcome::Complete, false},
      {301, FetchOutcome::ClientError, false}, {400, FetchOutcome::ClientError, false},
      {401, FetchOutcome::Refused, false},     {403, FetchOutcome::Refused, false},
      {404, FetchOutcome::Gone, false},        {410, FetchOutcome::ClientError, false},
      {429, FetchOutcome::RateLimited, true},  {500, FetchOutcome::ServerError, true},
      {503, FetchOutcome::ServerError, true},  {599, FetchOutcome::ServerError, true},
      {0, FetchOutcome::NoAnswer, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutcomeOfStatus(c.status), c.outcome) << c.status;
    EXPECT_EQ(IsRetried(OutcomeOfStatus(c.status)), c.retried) << c.status;
  }
  EXPECT_TRUE(IsRetried(FetchOutcome::CutShort));
  EXPECT_FALSE(IsRetried(FetchOutcome::TooLarge));
  EXPECT_FALSE(IsRetried(FetchOutcome::Cancelled));
}

// ParseRetryAfter accepts whole seconds with surrounding spaces or an HTTP date in any of three
// formats, counted from now. Huge numbers are capped at 86400 s, past dates give 0, and invalid
// dates, negative or fractional numbers, words and empty text give no value.
TEST(RequestOutcome, RetryAfterValues) {
  // 2015-10-21 07:28:00 UTC
  const auto now = std::chrono::sys_days{std::chrono::year{2015} / 10 / 21} +
                   std::chrono::hours(7) + std::chrono::minutes(28);
  struct Case {
    const char* value;
    std::optional<seconds> wait;
  } cases[] = {
      {"120", seconds(120)},
      {" 0 ", seconds(0)},
      {"99999999999999999999", seconds(86400)},
      {"Wed, 21 Oct 2015 07:28:30 GMT", seconds(30)},
      {"Wednesday, 21-Oct-15 07:29:00 GMT", seconds(60)},
      {"Wed Oct 21 07:28:05 2015", seconds(5)},
      {"Wed, 21 Oct 2015 07:00:00 GMT", seconds(0)},  // already past
      {"Wed, 31 Feb 2015 07:28:30 GMT", std::nullopt},
      {"Wed, 21 Oct 2015 25:28:30 GMT", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRetryAfter(c.value, now), c.wait) << c.value;
}

// RetryWait doubles from 2 s per attempt (1: 2, 2: 4, 3: 8). A parsable Retry-After replaces that
// but is capped at 120 s, so 3600 gives 120. An unparsable one falls back to doubling, so attempt
// 2 gives 4 s.
TEST(RequestOutcome, BackOffDoublesAndHonoursRetryAfterUpToTwoMinutes) {
  const auto now = std::chrono::system_clock::now();
  FetchResult plain;
  EXPECT_EQ(RetryWait(plain, 1, now), seconds(2));
  EXPECT_EQ(RetryWait(plain, 2, now), seconds(4));
  EXPECT_EQ(RetryWait(plain, 3, now), seconds(8));
  FetchResult asked;
  asked.retryAfter = "30";
  EXPECT_EQ(RetryWait(asked, 1, now), seconds(30));
  asked.retryAfter = "3600";
  EXPECT_EQ(RetryWait(asked, 1, now), seconds(120));
  asked.retryAfter = "later";
  EXPECT_EQ(RetryWait(asked, 2, now), seconds(4));
}

// A sendable line has a name without spaces directly before the colon and a value without control
// characters other than tab. Host, Content-Length, Transfer-Encoding and Connection are refused in
// any letter case.
TEST(RequestOutcome, SendableTokenLines) {
  struct Case {
    const char* line;
    bool sendable;
  } cases[] = {
      {"X-Token: abc", true},
      {"DPoP: a.b.c", true},
      {"X-Empty:", true},
      {"X-Tab:\tv", true},
      {"Host: evil.example", false},
      {"host:evil", false},
      {"Content-Length: 0", false},
      {"Transfer-Encoding: chunked", false},
      {"CONNECTION: close", false},
      {"X Token: a", false},
      {"X-Token : a", false},
      {": value", false},
      {"no colon", false},
      {"", false},
      {"   ", false},
      {"X-Bell: a\x07", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSendableHeaderLine(c.line), c.sendable) << c.line;
}

// A 30-second pause must end soon after another thread sets the flag 50 ms in; the 10-second bound
// allows for slow machines while still proving the wait stopped early.
TEST(RequestOutcome, CancelEndsASleepingWaitEarly) {
  SleepPacer pacer;
  std::atomic<bool> cancel{false};
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel.store(true);
  });
  const auto start = std::chrono::steady_clock::now();
  pacer.Pause(std::chrono::seconds(30), &cancel);
  const auto took = std::chrono::steady_clock::now() - start;
  canceller.join();
  EXPECT_LT(took, std::chrono::seconds(10)) << "the 30-second wait ran on";
}

}  // namespace
}  // namespace brisvane
