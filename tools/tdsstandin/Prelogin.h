#pragma once
// The pre-login exchange: the stand-in offers no encryption and no MARS, so the client
// continues with a plain LOGIN7 and plain framing.

#include <cstdint>
#include <span>
#include <vector>

namespace zt::tdsstandin {

// Checks the client's option table (throws ProtocolError when it points outside the
// message) and returns the reply payload.
std::vector<std::uint8_t> preloginReply(std::span<const std::uint8_t> request);

}  // namespace zt::tdsstandin
