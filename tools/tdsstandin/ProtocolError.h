#pragma once
// Reasons to end one client connection; the server itself carries on.

#include <stdexcept>

namespace zt::tdsstandin {

// The client sent something that does not follow the protocol.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection broke or the client left in the middle of a message.
class ConnectionLost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zt::tdsstandin
