#pragma once
// One relayed connection: bytes of each direction are held until the modelled
// line delivers them, and nothing passes before the connection's set-up round
// trip is over.
#include "DelayLink.h"
#include "SimSocket.h"

namespace brisvane::proxy {

using sim::detail::UniqueFd;

// Relays until both directions have ended, either side fails, or stopFd
// becomes readable. Both sockets must be non-blocking; both are closed on
// return.
void RelayConnection(UniqueFd client, UniqueFd server, DelayLink& up, DelayLink& down,
                     Clock::time_point openAt, int stopFd);

}  // namespace brisvane::proxy
