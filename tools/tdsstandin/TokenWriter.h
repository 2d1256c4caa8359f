#pragma once
// Builds the token stream of one server reply.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ByteWriter.h"

namespace zt::tdsstandin {

namespace token {
constexpr std::uint8_t kColMetadata = 0x81;
constexpr std::uint8_t kError = 0xAA;
constexpr std::uint8_t kInfo = 0xAB;
constexpr std::uint8_t kLoginAck = 0xAD;
constexpr std::uint8_t kRow = 0xD1;
constexpr std::uint8_t kNbcRow = 0xD2;
constexpr std::uint8_t kEnvChange = 0xE3;
constexpr std::uint8_t kDone = 0xFD;
}  // namespace token

namespace done {
constexpr std::uint16_t kFinal = 0x00;
constexpr std::uint16_t kMore = 0x01;
constexpr std::uint16_t kError = 0x02;
constexpr std::uint16_t kCount = 0x10;
constexpr std::uint16_t kAttention = 0x20;
}  // namespace done

namespace envchange {
constexpr std::uint8_t kDatabase = 1;
constexpr std::uint8_t kPacketSize = 4;
}  // namespace envchange

class TokenWriter {
public:
    void loginAck(std::uint32_t tdsVersion, std::string_view programName);
    void envChange(std::uint8_t type, std::string_view newValue, std::string_view oldValue);
    void info(int number, int state, int severity, std::string_view text);
    void error(int number, int state, int severity, std::string_view text);
    // Every DONE is written with MORE; finish() takes it off the last one.
    void done(std::uint16_t status, std::uint16_t command, std::uint64_t rowCount);
    void finish();
    // Appends the tokens of another reply part.
    void append(TokenWriter&& part);

    // For tokens built elsewhere (column metadata and rows).
    ByteWriter& bytes() { return out_; }
    std::vector<std::uint8_t> take() { return out_.take(); }

private:
    void message(std::uint8_t tokenType, int number, int state, int severity, std::string_view text);

    ByteWriter out_;
    std::optional<std::size_t> lastDoneStatus_;
};

}  // namespace zt::tdsstandin
