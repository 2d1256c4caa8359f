/*
 * Builds reply tokens (LOGINACK, ENVCHANGE, INFO, ERROR, DONE) into one ByteWriter. Each DONE is
 * written with the MORE bit set, and the offset of its status field is remembered. append() moves
 * another writer's bytes over and rebases its remembered offset. finish() clears MORE on the last
 * DONE, so call it after the final done() or append(). take() then hands over the bytes.
 */
#include "TokenWriter.h"

#include "Utf16.h"

namespace zt::tdsstandin {

namespace {

constexpr std::u16string_view kServerName = u"tds-standin";
constexpr std::uint8_t kSqlInterface = 1;

}  // namespace

void TokenWriter::loginAck(std::uint32_t tdsVersion, std::string_view programName)
{
    // Cut to 255 units because the name's count is one byte. The length then counts interface,
    // version, count byte, name and program version; the three-unit name "tds" gives 1+4+1+6+4 =
    // 16.
    const std::u16string name = utf8ToUtf16(programName).substr(0, 255);
    out_.u8(token::kLoginAck);
    // Interface, version, name (one count byte and its units), program version.
    out_.u16le(static_cast<std::uint16_t>(1 + 4 + 1 + 2 * name.size() + 4));
    out_.u8(kSqlInterface);
    out_.u32be(tdsVersion);
    out_.bVarChar(name);
    // These four bytes are the program version counted by the final 4 in the length above.
    out_.u8(16);
    out_.u8(0);
    out_.u16be(1000);
}

void TokenWriter::envChange(std::uint8_t type, std::string_view newValue, std::string_view oldValue)
{
    const std::u16string newText = utf8ToUtf16(newValue).substr(0, 255);
    const std::u16string oldText = utf8ToUtf16(oldValue).substr(0, 255);
    out_.u8(token::kEnvChange);
    // Each value is a count byte plus its units; new "db1" and old "master" give 1+1+6+1+12 = 21.
    out_.u16le(static_cast<std::uint16_t>(1 + 1 + 2 * newText.size() + 1 + 2 * oldText.size()));
    out_.u8(type);
    out_.bVarChar(newText);
    out_.bVarChar(oldText);
}

void TokenWriter::info(int number, int state, int severity, std::string_view text)
{
    message(token::kInfo, number, state, severity, text);
}

void TokenWriter::error(int number, int state, int severity, std::string_view text)
{
    message(token::kError, number, state, severity, text);
}

void TokenWriter::message(std::uint8_t tokenType, int number, int state, int severity, std::string_view text)
{
    // The whole token must fit its two-byte length.
    const std::u16string body = utf8ToUtf16(text).substr(0, 30000);
    out_.u8(tokenType);
    // A placeholder length goes in first and is patched at the end with the number of bytes after
    // the two length bytes.
    const std::size_t lengthAt = out_.size();
    out_.u16le(0);
    out_.u32le(static_cast<std::uint32_t>(number));
    out_.u8(static_cast<std::uint8_t>(state));
    out_.u8(static_cast<std::uint8_t>(severity));
    out_.usVarChar(body);
    out_.bVarChar(kServerName);
    out_.bVarChar(u"");
    out_.u32le(1);
    out_.patchU16le(lengthAt, static_cast<std::uint16_t>(out_.size() - lengthAt - 2));
}

void TokenWriter::done(std::uint16_t status, std::uint16_t command, std::uint64_t rowCount)
{
    out_.u8(token::kDone);
    // The offset of this DONE's status field, so finish() can later clear MORE on whichever DONE
    // is last.
    lastDoneStatus_ = out_.size();
    out_.u16le(status | done::kMore);
    out_.u16le(command);
    out_.u64le(rowCount);
}

void TokenWriter::append(TokenWriter&& part)
{
    if (part.lastDoneStatus_)
        lastDoneStatus_ = out_.size() + *part.lastDoneStatus_;
    out_.bytes(part.out_.data());
    // Leaves the moved-from part empty and without a remembered DONE.
    part = TokenWriter{};
}

void TokenWriter::finish()
{
    if (!lastDoneStatus_)
        return;
    const auto& data = out_.data();
    // Reads the status back as little-endian so that only the MORE bit changes.
    const auto status = static_cast<std::uint16_t>(data[*lastDoneStatus_] | (data[*lastDoneStatus_ + 1] << 8));
    out_.patchU16le(*lastDoneStatus_, static_cast<std::uint16_t>(status & ~done::kMore));
}

}  // namespace zt::tdsstandin
