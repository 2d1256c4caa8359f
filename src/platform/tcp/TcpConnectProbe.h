#pragma once
// The TcpProbe port over a non-blocking POSIX socket: resolves the host (IPv4 and IPv6),
// tries each address until one accepts within the time left, and closes at once.

#include "platform/TcpProbe.h"

namespace zt {

class TcpConnectProbe : public TcpProbe {
public:
    TcpProbeResult connect(const std::string& host, int port, int timeoutMs) override;
};

}  // namespace zt
