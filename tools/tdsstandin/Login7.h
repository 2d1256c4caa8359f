#pragma once
// The LOGIN7 request and the reply that accepts it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zt::tdsstandin {

namespace tdsversion {
constexpr std::uint32_t k73A = 0x730A0003;
constexpr std::uint32_t k73B = 0x730B0003;
constexpr std::uint32_t k74 = 0x74000004;
}  // namespace tdsversion

struct LoginRequest {
    std::uint32_t tdsVersion = 0;
    std::uint32_t packetSize = 0;
    std::string hostName;
    std::string userName;
    std::string password;  // de-obfuscated
    std::string appName;
    std::string database;  // empty when the client named none

    bool versionSupported() const;

    // Throws ProtocolError when a field lies outside the message.
    static LoginRequest parse(std::span<const std::uint8_t> payload);
};

// The login the stand-in accepts; an empty user name accepts every login.
struct ExpectedLogin {
    std::string userName;
    std::string password;

    bool accepts(const LoginRequest& request) const;
};

// ENVCHANGE database + INFO 5701, LOGINACK, ENVCHANGE packet size, DONE.
std::vector<std::uint8_t> loginAcceptedReply(const LoginRequest& request, const std::string& database,
                                             std::size_t packetSize);

// ERROR 18456 "Login failed for user '<name>'." and a DONE(ERROR).
std::vector<std::uint8_t> loginFailedReply(const LoginRequest& request);

// An ERROR and a DONE(ERROR) telling the client its protocol version is not served.
std::vector<std::uint8_t> loginRefusedReply(const LoginRequest& request);

}  // namespace zt::tdsstandin
