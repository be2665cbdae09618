#include "platform/ExchangeEnd.h"

#include <cstring>

#include "platform/PathText.h"

namespace brisvane::http {
namespace {

// In this order: a cancel outranks everything, and a failure on our side
// (a body refused for its size, a file not written) outranks what the site
// did, so it is never retried or reported as the site's fault.
FetchOutcome OutcomeOf(const ExchangeEnd& end, BodySink& sink) {
  if (end.cancelled) return FetchOutcome::Cancelled;
  if (sink.TooLarge() || end.overLimit) return FetchOutcome::TooLarge;
  if (sink.WriteFailed()) return FetchOutcome::NotStored;
  if (end.notSent) return FetchOutcome::ClientError;  // an address we never ask
  if (end.status <= 0) return FetchOutcome::NoAnswer;
  if (end.brokeOff) return FetchOutcome::CutShort;
  if (IsRedirect(end.status)) return FetchOutcome::ClientError;  // unless the caller follows it
  // An answer with an empty body still creates (or truncates) the file.
  sink.Open();
  if (!sink.Finish()) return FetchOutcome::NotStored;
  return OutcomeOfStatus(end.status);
}

}  // namespace

bool IsRedirect(long status) { return status >= 300 && status < 400; }

void Classify(const ExchangeEnd& end, BodySink& sink, const std::filesystem::path& target,
              FetchResult& result, std::string& location) {
  sink.Finish();
  result.status = end.status;
  result.answered = end.status > 0;
  result.outcome = OutcomeOf(end, sink);
  switch (result.outcome) {
    case FetchOutcome::NoAnswer:
      result.cause = end.cause;
      break;
    case FetchOutcome::CutShort:
      if (result.error.empty()) result.error = "the body ended before its announced length";
      break;
    case FetchOutcome::ClientError:
      if (!end.notSent && IsRedirect(end.status) && !end.redirectTo.empty()) {
        location = end.redirectTo;
      }
      break;
    case FetchOutcome::NotStored:
      result.storeError = sink.WriteError();
      result.error = "cannot write " + PathToUtf8(target) + ": " + std::strerror(sink.WriteError());
      break;
    default:
      break;
  }
}

}  // namespace brisvane::http
