#pragma once
// How one exchange ended, as either edition's HTTP backend saw it, and the one
// judgement that turns it into the exchange's outcome. The backends report
// only what happened; which outcome wins when several things went wrong at
// once is decided here, the same for libcurl and WinHTTP.
#include <filesystem>
#include <string>

#include "platform/BodySink.h"
#include "platform/HttpClient.h"

namespace brisvane::http {

struct ExchangeEnd {
  bool cancelled = false;  // the run's cancel stopped the exchange
  // A request we never make: an address that is not http(s) (or plain http
  // where it is not allowed), a header line the stack will not send.
  bool notSent = false;
  bool overLimit = false;  // the answer announced a body over the request's limit
  long status = 0;         // the answer's status; 0: none arrived
  NoAnswerCause cause = NoAnswerCause::None;  // with no status: why
  // The transfer failed once the answer had begun, or the body ended before
  // its announced length.
  bool brokeOff = false;
  std::string redirectTo{};  // with a 3xx: the absolute address it points to
};

// A 3xx: its body is never written, and the caller decides whether to follow it.
bool IsRedirect(long status);

// Finishes the sink and fills the result's outcome, status, cause and (for a
// body cut short or not stored) error; a redirect's target goes to location.
// An answer that counts, with an empty body, still creates (or truncates) the
// target file. The backend has set the result's transport error text before.
void Classify(const ExchangeEnd& end, BodySink& sink, const std::filesystem::path& target,
              FetchResult& result, std::string& location);

}  // namespace brisvane::http
