// The ICMP and TCP adapters on this machine: an echo to 127.0.0.1 where the system lets
// this user ping (else the clear "not permitted" answer), an unknown host, a closed and an
// open port on 127.0.0.1; and the reply parser fed malformed and foreign replies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/icmp/IcmpEchoReply.h"
#include "platform/icmp/IcmpPinger.h"
#include "platform/tcp/TcpConnectProbe.h"
#include "support/RecordingLogSink.h"

namespace zt {
namespace {

// A listening socket on a free loopback port; closed, the port is free again.
class Listener {
public:
    // sin_port stays zero from the value-initialised address, so bind lets the kernel pick a free
    // port and getsockname reads it back.
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Failures are added, not thrown, so the test goes on; the port then reads as 0.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    // close can be called again, as the destructor does after the test closes it: fd_ becomes -1
    // and the second call does nothing.
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(IcmpPingerTest, LoopbackAnswersWhereThisUserMayPing)
{
    IcmpPinger pinger;
    test::RecordingLogSink status;
    const PingReply reply = pinger.ping("127.0.0.1", 5000, status);
    // Without the right to ping, the reply must say so as a send failure with the fixed text, and
    // the test ends as skipped.
    if (reply.notPermitted) {
        EXPECT_TRUE(reply.sendFailed);
        EXPECT_EQ(reply.error, IcmpPinger::NotPermittedText);
        GTEST_SKIP() << "ping is not permitted for this user here; the clear answer was checked";
    }
    EXPECT_TRUE(reply.replied) << reply.error;
    EXPECT_EQ(reply.from, "127.0.0.1");
    EXPECT_NE(reply.ttl, 0);
    EXPECT_GE(reply.roundTripMs, 0);
    // A successful ping writes exactly two lines to the status sink.
    ASSERT_EQ(status.lines().size(), 2u);
}

TEST(IcmpPingerTest, AnUnknownHostIsASendFailure)
{
    IcmpPinger pinger;
    test::RecordingLogSink status;
    // The ".invalid" top-level domain is reserved and never resolves, so the failure comes from
    // the name lookup.
    const PingReply reply = pinger.ping("no-such-host.invalid", 5000, status);
    EXPECT_TRUE(reply.sendFailed);
    EXPECT_FALSE(reply.replied);
    EXPECT_NE(reply.error.find("no-such-host.invalid"), std::string::npos) << reply.error;
}

TEST(TcpConnectProbeTest, OpenClosedAndUnknown)
{
    TcpConnectProbe probe;
    Listener listener;
    EXPECT_TRUE(probe.connect("127.0.0.1", listener.port(), 5000).connected);
    // With the listener closed, the same port is refused and the result carries an error text.
    listener.close();
    const TcpProbeResult closed = probe.connect("127.0.0.1", listener.port(), 5000);
    EXPECT_FALSE(closed.connected);
    EXPECT_FALSE(closed.error.empty());
    // The port does not matter here: the name lookup fails before any connect.
    const TcpProbeResult unknown = probe.connect("no-such-host.invalid", 1433, 5000);
    EXPECT_FALSE(unknown.connected);
    EXPECT_NE(unknown.error.find("no-such-host.invalid"), std::string::npos);
}

// A 20-byte IPv4 header with only version/header-length and TTL filled in. Its low nibble gives
// the length in 4-byte words: 0x45 is version 4, 5 × 4 = 20 bytes.
std::vector<std::uint8_t> withIpHeader(std::vector<std::uint8_t> icmp, std::uint8_t ttl, std::uint8_t versionIhl = 0x45)
{
    std::vector<std::uint8_t> packet(20, 0);
    packet[0] = versionIhl;
    // Byte 8 of an IPv4 header is the TTL.
    packet[8] = ttl;
    for (std::uint8_t byte : icmp)
        packet.push_back(byte);
    return packet;
}

// A reply is the request with its type changed. The checksum field in bytes 2–3 is zeroed before
// summing, and the new sum is stored high byte first.
std::vector<std::uint8_t> reply(std::uint16_t id, std::uint16_t sequence, const std::string& payload)
{
    auto packet = IcmpEchoReply::request(id, sequence, payload);
    packet[0] = IcmpEchoReply::EchoReplyType;
    packet[2] = packet[3] = 0;
    const std::uint16_t sum = IcmpEchoReply::checksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum & 0xFF);
    return packet;
}

TEST(IcmpEchoReplyTest, AcceptsOnlyOurWellFormedEchoReply)
{
    const std::string payload = "payload-0123";
    const auto good = reply(7, 3, payload);
    auto badChecksum = good;
    // Flipping the low bit of the last payload byte is enough to break the checksum.
    badChecksum.back() ^= 0x01;
    auto request = IcmpEchoReply::request(7, 3, payload);
    auto truncated = good;
    // Ten bytes hold the 8-byte ICMP header but cut into the 12-byte payload.
    truncated.resize(10);
    auto otherPayload = reply(7, 3, "payload-9999");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ipHeader;
        bool accepted;
    };
    // Raw cases pass id 7, so a reply with id 8 is refused. Datagram cases pass no id, so the id
    // is not checked there. 0x4F claims 15 × 4 = 60 header bytes in a 40-byte packet, 0x44 claims
    // 16 bytes, below the 20-byte minimum, and 0x65 is version 6.
    const Case cases[] = {
        {"datagram reply", good, false, true},
        {"raw reply", withIpHeader(good, 64), true, true},
        {"bad checksum", badChecksum, false, false},
        {"our own request echoed back", request, false, false},
        {"truncated", truncated, false, false},
        {"empty", {}, false, false},
        {"other sequence", reply(7, 4, payload), false, false},
        {"other payload", otherPayload, false, false},
        {"raw reply of another process", withIpHeader(reply(8, 3, payload), 64), true, false},
        {"raw header length beyond packet", withIpHeader(good, 64, 0x4F), true, false},
        {"raw header too short", withIpHeader(good, 64, 0x44), true, false},
        {"IPv6 version in raw header", withIpHeader(good, 64, 0x65), true, false},
        {"only an IP header", withIpHeader({}, 64), true, false},
    };
    for (const Case& c : cases) {
        const auto echo = IcmpEchoReply::parse(c.bytes.data(), c.bytes.size(), c.ipHeader,
                                               c.ipHeader ? std::optional<std::uint16_t>(7) : std::nullopt, 3, payload);
        EXPECT_EQ(echo.has_value(), c.accepted) << c.name;
    }
    // A TTL of 0 is still accepted and reported as 0.
    const auto raw = withIpHeader(good, 0);
    const auto echo = IcmpEchoReply::parse(raw.data(), raw.size(), true, 7, 3, payload);
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->ttl, 0);
}

TEST(IcmpEchoReplyTest, RequestChecksumVerifies)
{
    // A 3-byte payload gives an odd length, so the checksum must handle a last byte without a
    // partner.
    const auto packet = IcmpEchoReply::request(0x1234, 0x0102, "odd");
    EXPECT_EQ(packet[0], IcmpEchoReply::EchoRequest);
    // Summing a packet that carries its own correct checksum gives 0.
    EXPECT_EQ(IcmpEchoReply::checksum(packet.data(), packet.size()), 0);
}

}  // namespace
}  // namespace zt
