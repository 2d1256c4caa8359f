/*
 * Decodes the LOGIN7 payload into a LoginRequest and builds the three replies a connection can
 * send: accepted, failed credentials and unsupported version. Text fields are read through
 * (offset, length) pairs in the fixed part. Each pair is checked against the payload size before
 * its UTF-16LE bytes are converted to UTF-8. The password bytes are unscrambled first.
 */
#include "Login7.h"

#include <cstdio>

#include "ByteReader.h"
#include "ProtocolError.h"
#include "TokenWriter.h"
#include "Utf16.h"

namespace zt::tdsstandin {

namespace {

// Offsets of the (offset, length) pairs in the fixed part of LOGIN7.
constexpr std::size_t kHostNameField = 36;
constexpr std::size_t kUserNameField = 40;
constexpr std::size_t kPasswordField = 44;
constexpr std::size_t kAppNameField = 48;
constexpr std::size_t kDatabaseField = 68;
// Every field up to and including the database pair must be present, so parse can read the pairs
// without further bounds checks.
constexpr std::size_t kFixedPartMinimum = kDatabaseField + 4;

std::string textField(std::span<const std::uint8_t> payload, std::size_t field)
{
    ByteReader reader(payload.subspan(field, 4));
    const std::size_t offset = reader.u16le();
    const std::size_t units = reader.u16le();
    // Lengths are in UTF-16 units, so the byte span is twice that: offset 94 with 5 units covers
    // bytes 94 to 103.
    if (offset + 2 * units > payload.size())
        throw ProtocolError("LOGIN7 field at " + std::to_string(field) + " lies outside the message");
    return utf16leToUtf8(payload.subspan(offset, 2 * units));
}

// The client swaps the nibbles of every password byte and XORs it with 0xA5.
std::string passwordField(std::span<const std::uint8_t> payload)
{
    ByteReader reader(payload.subspan(kPasswordField, 4));
    const std::size_t offset = reader.u16le();
    const std::size_t units = reader.u16le();
    if (offset + 2 * units > payload.size())
        throw ProtocolError("LOGIN7 password lies outside the message");
    std::vector<std::uint8_t> plain(payload.begin() + static_cast<long>(offset),
                                    payload.begin() + static_cast<long>(offset + 2 * units));
    for (auto& byte : plain) {
        // The XOR is undone first and then the nibbles are swapped back, reversing the client's
        // order: 0xB3 becomes 0x16 and then 0x61.
        byte ^= 0xA5;
        byte = static_cast<std::uint8_t>((byte << 4) | (byte >> 4));
    }
    return utf16leToUtf8(plain);
}

std::string versionText(std::uint32_t version)
{
    char text[16];
    // Sixteen bytes hold "0x", eight hex digits and the terminator.
    std::snprintf(text, sizeof text, "0x%08X", version);
    return text;
}

}  // namespace

bool LoginRequest::versionSupported() const
{
    return tdsVersion == tdsversion::k73A || tdsVersion == tdsversion::k73B || tdsVersion == tdsversion::k74;
}

LoginRequest LoginRequest::parse(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kFixedPartMinimum)
        throw ProtocolError("LOGIN7 of " + std::to_string(payload.size()) + " bytes is too short");
    ByteReader reader(payload);
    reader.skip(4);  // declared length
    LoginRequest request;
    request.tdsVersion = reader.u32le();
    request.packetSize = reader.u32le();
    request.hostName = textField(payload, kHostNameField);
    request.userName = textField(payload, kUserNameField);
    request.password = passwordField(payload);
    request.appName = textField(payload, kAppNameField);
    request.database = textField(payload, kDatabaseField);
    return request;
}

std::vector<std::uint8_t> loginAcceptedReply(const LoginRequest& request, const std::string& database,
                                             std::size_t packetSize)
{
    TokenWriter out;
    // The database change always reports "master" as the old value, including when the client
    // named no database and the new value is also "master".
    out.envChange(envchange::kDatabase, database, "master");
    out.info(5701, 2, 0, "Changed database context to '" + database + "'.");
    out.loginAck(request.tdsVersion, "tds-standin");
    // Old and new packet sizes are sent as the same value.
    out.envChange(envchange::kPacketSize, std::to_string(packetSize), std::to_string(packetSize));
    out.done(done::kFinal, 0, 0);
    out.finish();
    return out.take();
}

bool ExpectedLogin::accepts(const LoginRequest& request) const
{
    // An empty expected user name accepts every request. Otherwise both name and password must
    // match exactly, case included.
    return userName.empty() || (request.userName == userName && request.password == password);
}

std::vector<std::uint8_t> loginFailedReply(const LoginRequest& request)
{
    TokenWriter out;
    out.error(18456, 1, 14, "Login failed for user '" + request.userName + "'.");
    out.done(done::kError, 0, 0);
    out.finish();
    return out.take();
}

std::vector<std::uint8_t> loginRefusedReply(const LoginRequest& request)
{
    TokenWriter out;
    out.error(18456, 1, 14,
              "The stand-in serves TDS 7.3 and 7.4 only; the client asked for " + versionText(request.tdsVersion) +
                  ".");
    out.done(done::kError, 0, 0);
    out.finish();
    return out.take();
}

}  // namespace zt::tdsstandin
