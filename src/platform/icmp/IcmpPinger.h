#pragma once
// The Pinger port over an unprivileged ICMP datagram socket, which Linux allows to the
// groups in net.ipv4.ping_group_range; a raw socket is tried when that is refused (it needs
// CAP_NET_RAW). When neither is allowed the reply says so, and no echo is sent. IPv4 only.

#include "platform/Pinger.h"

namespace zt {

class IcmpPinger : public Pinger {
public:
    PingReply ping(const std::string& host, int timeoutMs, LogSink& status) override;

    static constexpr const char* NotPermittedText =
        "Пинг не разрешён этому пользователю: системе нужен доступ к ICMP (net.ipv4.ping_group_range) "
        "или право CAP_NET_RAW";
};

}  // namespace zt
