/*
 * Serves one client socket as a small state machine: pre-login moves New to PreloginDone, and a
 * LOGIN7 moves it to LoggedIn. Only after login are SQL batches, attentions, RPCs and transaction
 * manager requests served. Each message is read whole by PacketReader, dispatched by type and
 * answered through PacketWriter, whose packet size the login sets. Batches are logged and answered
 * from the script by BatchResponder, and a scripted delay may hold the reply back; during that
 * delay only a cancel is accepted. Any exception ends the loop and is logged.
 */
#include "Connection.h"

#include "BatchResponder.h"
#include "Login7.h"
#include "Prelogin.h"
#include "ProtocolError.h"
#include "SqlBatch.h"
#include "TokenWriter.h"

namespace zt::tdsstandin {

namespace {

std::uint16_t spidFor(int id)
{
    // Keeps the session id carried in packet headers in a fixed band: id 0 gives 51, and id 30000
    // wraps back to 51.
    return static_cast<std::uint16_t>(51 + id % 30000);
}

// The request type of a transaction manager request (MS-TDS 2.2.6.9): after ALL_HEADERS,
// whose first 4 bytes give its length, a 2-byte little-endian type.
std::string transactionRequestName(const std::vector<std::uint8_t>& payload)
{
    if (payload.size() < 4)
        return "MALFORMED";
    // headers counts the ALL_HEADERS block including its own 4 length bytes, so the type sits
    // right at that offset. A value under 4, or one leaving fewer than 2 bytes after it, cannot be
    // right.
    const std::size_t headers = payload[0] | (payload[1] << 8) | (payload[2] << 16) |
                                (static_cast<std::size_t>(payload[3]) << 24);
    if (headers < 4 || headers + 2 > payload.size())
        return "MALFORMED";
    switch (payload[headers] | (payload[headers + 1] << 8)) {
    case 0: return "GET_DTC_ADDRESS";
    case 1: return "PROPAGATE";
    case 5: return "BEGIN";
    case 6: return "PROMOTE";
    case 7: return "COMMIT";
    case 8: return "ROLLBACK";
    case 9: return "SAVE";
    default: return "UNKNOWN";
    }
}

}  // namespace

Connection::Connection(int socket, int id, const sqlscript::Script& script, BatchLog& log,
                       const ExpectedLogin& expectedLogin)
    : id_(id), script_(script), log_(log), expectedLogin_(expectedLogin), reader_(socket), writer_(socket, spidFor(id))
{
}

void Connection::run()
{
    try {
        // read() returns no message only when the client closes between messages, which ends the
        // loop normally.
        while (auto message = reader_.read())
            handle(*message);
        log_.event(id_, "closed by the client");
    } catch (const ProtocolError& error) {
        log_.event(id_, std::string("protocol error, closing: ") + error.what());
    } catch (const ConnectionLost& error) {
        log_.event(id_, std::string("connection lost: ") + error.what());
    } catch (const std::exception& error) {
        log_.event(id_, std::string("unexpected failure, closing: ") + error.what());
    }
}

void Connection::handle(const Message& message)
{
    switch (message.type) {
    case packet::kPrelogin:
        prelogin(message);
        return;
    case packet::kLogin7:
        login(message);
        return;
    case packet::kSqlBatch:
        requireLogin(message);
        batch(message);
        return;
    case packet::kAttention:
        // The cancel came after the reply was complete; it still needs its acknowledgement.
        requireLogin(message);
        writer_.send(packet::kReply, attentionAcknowledgement());
        return;
    case packet::kRpc:
        requireLogin(message);
        rpc();
        return;
    case packet::kTransactionManager: {
        requireLogin(message);
        log_.event(id_, "transaction manager request answered with DONE");
        log_.transaction(id_, transactionRequestName(message.payload));
        TokenWriter out;
        out.done(done::kFinal, 0, 0);
        out.finish();
        writer_.send(packet::kReply, out.take());
        return;
    }
    default:
        throw ProtocolError("unknown message type " + std::to_string(message.type));
    }
}

void Connection::requireLogin(const Message& message) const
{
    if (state_ != State::LoggedIn)
        throw ProtocolError("message of type " + std::to_string(message.type) + " before login");
}

void Connection::prelogin(const Message& message)
{
    if (state_ != State::New)
        throw ProtocolError("second pre-login");
    writer_.send(packet::kReply, preloginReply(message.payload));
    state_ = State::PreloginDone;
}

void Connection::login(const Message& message)
{
    // Login is accepted from New as well as PreloginDone, so a client that skips pre-login is
    // still served; only a repeat login is refused.
    if (state_ == State::LoggedIn)
        throw ProtocolError("second login");
    const auto request = LoginRequest::parse(message.payload);
    if (!request.versionSupported()) {
        // The refusal is sent before throwing, so the client sees the error before the connection
        // closes.
        writer_.send(packet::kReply, loginRefusedReply(request));
        throw ProtocolError("unsupported TDS version");
    }
    if (!expectedLogin_.accepts(request)) {
        log_.event(id_, "login of '" + request.userName + "' refused: not the expected user name and password");
        writer_.send(packet::kReply, loginFailedReply(request));
        throw ProtocolError("login failed");
    }
    if (!request.database.empty())
        database_ = request.database;
    // A packet size of 0 in LOGIN7 means the default 4096. Any other value is clamped by the
    // writer, and the reply reports the clamped size.
    writer_.setPacketSize(request.packetSize == 0 ? packet::kDefaultSize : request.packetSize);
    writer_.send(packet::kReply, loginAcceptedReply(request, database_, writer_.packetSize()));
    state_ = State::LoggedIn;
    log_.event(id_, "login of '" + request.userName + "' from " + request.hostName + " (" + request.appName +
                        "), database " + database_ + (expectedLogin_.userName.empty() ? "" : ", password checked"));
}

void Connection::batch(const Message& message)
{
    const std::string text = sqlBatchText(message.payload);
    const int number = log_.batch(id_, database_, text);
    const auto reply = BatchResponder(script_).respond(text, database_);
    // An unanswered batch still gets the responder's tokens; it is only flagged in the log.
    if (!reply.answered)
        log_.unanswered(id_, number);
    // When the client cancels during the delay, the acknowledgement has already been sent and the
    // scripted reply is dropped.
    if (reply.delay.count() > 0 && !waitOutDelay(reply.delay))
        return;
    writer_.send(packet::kReply, reply.tokens);
}

bool Connection::waitOutDelay(std::chrono::milliseconds delay)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + delay;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Rounded up, so 0.4 ms left waits 1 ms instead of a zero-length poll that would spin
        // until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        // No input before the deadline means the delay ran its full length.
        if (!reader_.waitForInput(left))
            break;
        const auto message = reader_.read();
        if (!message)
            throw ConnectionLost("the client left during a scripted delay");
        if (message->type != packet::kAttention)
            throw ProtocolError("a new request arrived before the reply to the previous one");
        log_.event(id_, "cancelled by the client during a scripted delay");
        writer_.send(packet::kReply, attentionAcknowledgement());
        return false;
    }
    return true;
}

void Connection::rpc()
{
    log_.event(id_, "RPC request refused");
    TokenWriter out;
    out.error(50000, 1, 16, "The stand-in answers SQL batches only; RPC requests (bound parameters) are not scripted.");
    out.done(done::kError, 0, 0);
    out.finish();
    writer_.send(packet::kReply, out.take());
}

}  // namespace zt::tdsstandin
