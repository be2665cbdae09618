#pragma once
// DPoP checking for simulator paths: a request without a valid proof for its
// method and path is answered 401, as the API host does.
#include <string>

#include "MarketSim.h"

namespace brisvane::sim {

// The check alone, to combine with others.
RequestCheck DpopCheck();

// Installs the check on one path (without query).
void RequireDpop(MarketSim& sim, std::string path);

}  // namespace brisvane::sim
