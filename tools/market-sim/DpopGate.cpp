/*
 * Builds a request check that answers 401 when the DPoP header is missing or its proof fails for
 * the request's method and path, and installs that check on one exact path.
 */
#include "DpopGate.h"

#include "net/DpopProof.h"

namespace brisvane::sim {

RequestCheck DpopCheck() {
  return [](const SimRequest& request) -> std::optional<SimResponse> {
    auto proof = request.Header("DPoP");
    if (!proof) return ErrorAnswer(401, "Unauthorized", "DPoP proof missing");
    auto check = VerifyDpopProof(*proof, request.method, request.path);
    if (!check.valid)
      return ErrorAnswer(401, "Unauthorized", "invalid DPoP proof: " + check.reason);
    return std::nullopt;
  };
}

void RequireDpop(MarketSim& sim, std::string path) {
  sim.SetRequestCheck(std::move(path), DpopCheck());
}

}  // namespace brisvane::sim
