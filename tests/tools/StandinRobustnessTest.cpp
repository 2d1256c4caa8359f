// Malformed or abandoned client messages sent over a raw socket end that connection only:
// the stand-in closes it and keeps serving everyone else.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "OdbcSession.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends b to a copy of a, so pieces chain as in validLogin() + packet(...) into one byte stream
// that goes out in a single send.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}


class RawClient {
public:
    explicit RawClient(std::uint16_t port)
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the stand-in");
    }
    // The destructor closes the descriptor, so copying is deleted to keep two objects from closing
    // the same one.
    ~RawClient() { ::close(socket_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // MSG_NOSIGNAL stops a send to a connection the server already closed from raising SIGPIPE in
    // the test process. Everything goes out in one call, so several packets may reach the server
    // together.
    void send(const Bytes& bytes) const { ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // Reads whatever the server sends until it closes the connection; false when it keeps it open.
    bool closedByServer(std::chrono::milliseconds patience = std::chrono::seconds(5)) const
    {
        std::uint8_t buffer[4096];
        for (;;) {
            pollfd watched{socket_, POLLIN, 0};
            // patience limits each wait, not the total: replies are drained as long as each chunk
            // arrives within it. A timeout, or a poll failure, means the server kept the
            // connection open.
            if (::poll(&watched, 1, static_cast<int>(patience.count())) <= 0)
                return false;
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            // recv gives 0 on an orderly close and a negative value on a reset; both count as
            // closed by the server.
            if (got <= 0)
                return true;
        }
    }

    // The payload of the next whole server message, or none when nothing complete arrives.
    std::optional<Bytes> readMessage() const
    {
        Bytes payload;
        for (;;) {
            Bytes head(8);
            if (!readExactly(head))
                return std::nullopt;
            // Bytes 2 and 3 hold the packet length big-endian, and that length includes the 8-byte
            // header. For 0x00 0x15 the packet is 21 bytes, so the body is 13.
            Bytes body(static_cast<std::size_t>((head[2] << 8) | head[3]) - 8);
            if (!readExactly(body))
                return std::nullopt;
            payload = payload + body;
            // Status bit 0x01 marks the last packet; until it comes, each further packet's body is
            // appended to one payload.
            if (head[1] & 0x01)
                return payload;
        }
    }

private:
    bool readExactly(Bytes& buffer) const
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            pollfd watched{socket_, POLLIN, 0};
            // Each wait is capped at 5 seconds, so a silent server fails the read instead of
            // hanging the test.
            if (::poll(&watched, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::recv(socket_, buffer.data() + done, buffer.size() - done, 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int socket_ = -1;
};

// An eight-byte header with the length big-endian in bytes 2 and 3 and the last four bytes the
// same for every packet built here. The length is a separate argument, so a case can declare a
// length that disagrees with the bytes that follow.
Bytes header(std::uint8_t type, std::uint8_t status, std::uint16_t length)
{
    return {type, status, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0, 0, 1, 0};
}

// Status 0x01 ends the message; passing 0x00 leaves it open so that the next packet continues it.
Bytes packet(std::uint8_t type, const Bytes& payload, std::uint8_t status = 0x01)
{
    Bytes bytes = header(type, status, static_cast<std::uint16_t>(payload.size() + 8));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Writes value little-endian, e.g. 94 becomes 5E 00 00 00; at + 3 must lie inside bytes.
void putU32le(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A LOGIN7 whose text fields are all empty; `patch` may then break it.
Bytes login7(std::uint32_t tdsVersion)
{
    // Total length 94 at offset 0, the version at 4 and packet size 4096 at 8, with offset/length
    // pairs from 36 on.
    Bytes payload(94, 0);
    putU32le(payload, 0, 94);
    putU32le(payload, 4, tdsVersion);
    putU32le(payload, 8, 4096);
    // Each of the 14 pairs from 36 to 88 gets offset 94 and length 0, which points at the end of
    // the message, so every text field is empty yet in bounds.
    for (std::size_t field = 36; field < 94 - 4; field += 4)
        payload[field] = 94;
    return payload;
}

Bytes validLogin()
{
    return packet(0x10, login7(0x74000004));
}

// ALL_HEADERS of 22 bytes (transaction descriptor), then the text bytes.
Bytes sqlBatch(const Bytes& textBytes, std::uint32_t headersLength = 22)
{
    // The ALL_HEADERS total of 22 is 4 bytes for the total itself plus one header of 18 bytes,
    // whose type 2 sits at offset 8; the rest stays zero. headersLength overrides only the total,
    // so a case can claim more than it sends.
    Bytes payload(22, 0);
    putU32le(payload, 0, headersLength);
    putU32le(payload, 4, 18);
    payload[8] = 2;
    // The text is UTF-16LE, so {'s', 0} is one character, and a three-byte text has an odd length.
    return payload + textBytes;
}

struct MalformedCase {
    const char* name;
    Bytes bytes;
    bool serverCloses;  // false: the test itself hangs up in the middle of a message
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes loginWithDatabaseOutside()
{
    Bytes payload = login7(0x74000004);
    payload[68] = 0x80;  // database text at offset 0x0080 ...
    payload[70] = 0x40;  // ... of 64 characters, beyond the 94 bytes sent
    return packet(0x10, payload);
}

const std::vector<MalformedCase>& malformedCases()
{
    // A function-local static gives ValuesIn a vector that outlives the instantiation. The first
    // cases are refused before any login. Later cases log in validly first, so the fault lies only
    // in what follows. The last three stop midway and leave the hang-up to the client.
    static const std::vector<MalformedCase> cases{
        {"LengthShorterThanHeader", header(0x12, 0x01, 3) + Bytes(16, 0xAB), true},
        {"UnknownMessageType", packet(0x55, {1, 2, 3}), true},
        {"PreloginOptionOutsideMessage", packet(0x12, {0x00, 0x01, 0x00, 0x00, 0x06, 0xFF}), true},
        {"PreloginWithoutTerminator", packet(0x12, {0x00, 0x00, 0x05}), true},
        {"BatchBeforeLogin", packet(0x01, sqlBatch({'s', 0})), true},
        {"LoginTooShort", packet(0x10, Bytes(20, 0)), true},
        {"LoginFieldOutsideMessage", loginWithDatabaseOutside(), true},
        {"UnsupportedTdsVersion", packet(0x10, login7(0x71000001)), true},
        {"SecondLogin", validLogin() + validLogin(), true},
        {"BatchHeadersLongerThanMessage", validLogin() + packet(0x01, sqlBatch({'s', 0}, 4000)), true},
        {"BatchTextOddLength", validLogin() + packet(0x01, sqlBatch({'s', 0, 'x'})), true},
        {"PacketTypeChangesInsideMessage", validLogin() + packet(0x01, sqlBatch({}), 0x00) + packet(0x12, {0xFF}),
         true},
        {"HangUpInsideHeader", Bytes{0x12, 0x01, 0x00}, false},
        {"HangUpInsidePacket", header(0x12, 0x01, 200) + Bytes(20, 0), false},
        {"HangUpBetweenPackets", validLogin() + packet(0x01, sqlBatch({'s', 0}), 0x00), false},
    };
    return cases;
}

class StandinRobustnessTest : public testing::TestWithParam<MalformedCase> {
protected:
    static void SetUpTestSuite() { standin_ = new StandinProcess({ZT_TEST_DATA_DIR "/standin_e2e.json"}); }
    static void TearDownTestSuite() { delete standin_; }

    static StandinProcess* standin_;
};

StandinProcess* StandinRobustnessTest::standin_ = nullptr;

// Each search starts at at + 1, so every occurrence is counted: text holding the phrase twice
// yields 2.
std::size_t protocolErrorsIn(const std::string& diagnostics)
{
    std::size_t count = 0;
    for (auto at = diagnostics.find("protocol error"); at != std::string::npos;
         at = diagnostics.find("protocol error", at + 1))
        ++count;
    return count;
}

TEST_P(StandinRobustnessTest, ConnectionEndsAndServerKeepsServing)
{
    {
        // The diagnostics persist in the shared process, so the count is taken before this
        // connection, and it must grow by exactly one.
        const std::size_t errorsBefore = protocolErrorsIn(standin_->diagnostics());
        // The inner block destroys the client before the ODBC session opens; for the hang-up cases
        // that close is the hang-up.
        RawClient client(standin_->port());
        client.send(GetParam().bytes);
        if (GetParam().serverCloses) {
            EXPECT_TRUE(client.closedByServer()) << standin_->diagnostics();
            EXPECT_EQ(protocolErrorsIn(standin_->diagnostics()), errorsBefore + 1) << standin_->diagnostics();
        }
    }
    // Whatever the case, a fresh ODBC session must still get select 1 answered.
    OdbcSession session(standin_->odbcConnectionString());
    ASSERT_EQ(session.execute("select 1 as One"), SQL_SUCCESS) << session.diagnosticText();
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"1"}}));
}

// The case name becomes the test name, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, StandinRobustnessTest, testing::ValuesIn(malformedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandinRobustness, AttentionAfterCompletedReplyIsAcknowledged)
{
    StandinProcess standin({ZT_TEST_DATA_DIR "/standin_e2e.json"});
    RawClient client(standin.port());
    client.send(validLogin());
    // Reads the login reply, so the next readMessage sees only the answer to the attention.
    ASSERT_TRUE(client.readMessage().has_value());
    // A header-only packet of length 8, sent after the login reply has completed, so no request is
    // running.
    client.send(header(0x06, 0x01, 8));
    // The whole expected payload is this one 13-byte DONE token.
    const Bytes doneWithAttention{0xFD, 0x20, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(client.readMessage(), doneWithAttention);
    // 300 ms without a close shows the connection stays open after the acknowledgement.
    EXPECT_FALSE(client.closedByServer(std::chrono::milliseconds(300)));
}

TEST(StandinRobustness, RpcIsRefusedWithAnErrorAndTheConnectionStays)
{
    StandinProcess standin({ZT_TEST_DATA_DIR "/standin_e2e.json"});
    RawClient client(standin.port());
    client.send(validLogin());
    ASSERT_TRUE(client.readMessage().has_value());
    // A 40-byte body of zeros under type 0x03.
    client.send(packet(0x03, Bytes(40, 0)));
    const auto reply = client.readMessage();
    ASSERT_TRUE(reply.has_value());
    // At least one byte of ERROR token comes before the 13-byte DONE token at the end.
    ASSERT_GE(reply->size(), 14u);
    EXPECT_EQ(reply->front(), 0xAA) << "an ERROR token first";
    const Bytes doneWithError{0xFD, 0x02, 0x00};
    // The first three bytes of that final DONE token: its marker and its status.
    EXPECT_EQ(Bytes(reply->end() - 13, reply->end() - 10), doneWithError);
    // The same attention packet as before must still get a reply on this connection.
    client.send(header(0x06, 0x01, 8));
    EXPECT_TRUE(client.readMessage().has_value()) << "still served after the refusal";
}

}  // namespace
}  // namespace zt::test
