#pragma once
// Where the extra header line of each marketplace request and the search
// session value come from.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"

namespace brisvane {

class HttpFetch;
struct ServiceConfig;
class Pacer;
class ScratchFile;

enum class RequestKind { Search, ItemDetail, SellerProfile, SellerItems };

class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // The complete extra header line (no line end) for a request of this kind to
  // url, or empty for none.
  virtual std::string ExtraHeader(RequestKind kind, std::string_view method,
                                  std::string_view url) = 0;
  // The value of "searchSessionId" (inserted JSON-escaped).
  virtual std::string SearchSession() = 0;
  // Called by the worker at the start of every run, before its first request.
  // The outcome of the request it made, if it made one.
  virtual std::optional<FetchResult> PrepareRun(HttpFetch& /*http*/, ScratchFile& /*scratch*/,
                                                Pacer& /*pacer*/) {
    return std::nullopt;
  }
};

// No tokens at all: requests carry their fixed header blocks only.
class NoTokens : public TokenSource {
 public:
  std::string ExtraHeader(RequestKind, std::string_view, std::string_view) override { return {}; }
  std::string SearchSession() override { return {}; }
};

// The program run's token source: the header-token file when the service
// file names one, else the built-in DPoP proofs.
std::unique_ptr<TokenSource> MakeTokenSource(const ServiceConfig& config);

}  // namespace brisvane
