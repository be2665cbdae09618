#pragma once
// How a download ended, in the terms the run acts on, and the pieces of that
// judgement that do not depend on the HTTP library: status classes and the
// Retry-After value.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace brisvane {

enum class FetchOutcome {
  Complete,     // the whole answer with a 2xx status: the only one ever parsed
  Gone,         // 404
  Refused,      // 401 or 403: the marketplace refuses this client
  RateLimited,  // 429
  ServerError,  // 5xx
  ClientError,  // any other status that is not a complete answer (4xx, an unfollowed 3xx)
  NoAnswer,     // no status arrived (see NoAnswerCause)
  CutShort,     // answered, but the body broke off or is not one whole JSON value
  TooLarge,     // the body passed the limit for its kind and was refused
  Cancelled,    // the run was cancelled while the download was in flight
  NotStored,    // the answer arrived but could not be written to its file (disk full, ...)
};

// Why nothing arrived, for the user's message.
enum class NoAnswerCause { None, Dns, Connection, Tls, TimeOut, Reset };

// The outcome of a status line alone (the body still has to arrive whole).
FetchOutcome OutcomeOfStatus(long status);

// No answer, cut short, 429 and 5xx may heal on their own: they are tried again.
bool IsRetried(FetchOutcome outcome);

// A short English name ("no answer", "HTTP 503", ...) for logs and the CLI.
std::string_view OutcomeName(FetchOutcome outcome);
std::string_view CauseName(NoAnswerCause cause);

// The wait a Retry-After value asks for: delay seconds, or an HTTP date
// (IMF-fixdate, RFC 850 or asctime form) measured from now. A date in the past
// asks for no wait. Nothing for a value that is neither.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

}  // namespace brisvane
