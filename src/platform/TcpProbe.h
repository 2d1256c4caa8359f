#pragma once
// Port to a TCP connection test: whether a server accepts a connection on a port within a
// time, closed again at once.

#include <string>

namespace zt {

struct TcpProbeResult {
    bool connected = false;
    std::string error;  // why not, when not connected
};

class TcpProbe {
public:
    virtual ~TcpProbe() = default;
    virtual TcpProbeResult connect(const std::string& host, int port, int timeoutMs) = 0;
};

}  // namespace zt
