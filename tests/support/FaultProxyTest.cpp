// The fault proxy between a client socket and an echo server on 127.0.0.1: each fault as a
// client and a server see it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/FaultProxy.h"

namespace zt::test {
namespace {

using namespace std::chrono_literals;

// Generous: the machine is shared and busy. Only the "nothing arrives" checks wait the short one.
constexpr auto kArrives = 30s;
// A check that expects nothing waits only this long, so it proves silence just for this window.
constexpr auto kQuiet = 300ms;

// Port 0 lets bind pick a free port, which is how EchoServer uses it; both fields are in network
// byte order.
sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// What one recv() saw within a time limit.
struct Received {
    // Everything read before the wanted count, the time limit or an end of the connection.
    std::string bytes;
    bool ended = false;  // orderly end (FIN)
    bool reset = false;  // ECONNRESET
};

// Reads until wanted bytes have come, passing poll the time still left so the whole call waits
// about limit at most; a short result with both flags false means time ran out. Example: wanted 4,
// two bytes arrive then silence, so it returns those two bytes after limit.
Received receive(int fd, std::size_t wanted, std::chrono::milliseconds limit)
{
    Received got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.bytes.size() < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{fd, POLLIN, 0};
        // Zero is a timeout and negative an error; either ends the wait with what has arrived so
        // far.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[65536];
        // Asks only for the bytes still missing, so anything beyond wanted stays queued for the
        // next call.
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, wanted - got.bytes.size()), 0);
        if (n == 0) {
            got.ended = true;
            break;
        }
        if (n < 0) {
            // Only ECONNRESET sets reset; any other error stops the loop with both flags false.
            got.reset = errno == ECONNRESET;
            break;
        }
        got.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// send may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns writing to a closed
// peer into an error instead of SIGPIPE.
void sendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // On failure ASSERT_GT returns from this function only; the calling test goes on.
        ASSERT_GT(n, 0) << "send failed: " << errno;
        done += static_cast<std::size_t>(n);
    }
}

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    // A failed connect records a non-fatal failure, and the descriptor is still returned and
    // tracked.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port;
    return fd;
}

// Echoes every byte back on each connection; remembers how each connection ended.
class EchoServer {
public:
    // Binds port 0, then reads the chosen port back with getsockname; any failed step throws
    // before the accept thread starts.
    EchoServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("echo server cannot listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // Shutting the listener down makes the blocked accept fail, so acceptLoop returns; the session
    // joins then wait for each connection to end from the other side.
    ~EchoServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& t : sessions_)
            t.join();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    std::size_t received() const { return received_; }
    int endedSessions() const { return ended_; }
    int resetSessions() const { return reset_; }

    // Counts both kinds of end, polling every 10ms up to kArrives, and returns whether count was
    // reached.
    bool waitForEnds(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kArrives;
        while (ended_ + reset_ < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return ended_ + reset_ >= count;
    }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            // One thread per connection, kept so the destructor can join it.
            sessions_.emplace_back([this, fd] { echo(fd); });
        }
    }

    void echo(int fd)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // n == 0 is the peer's FIN and counts as ended; a recv error counts as reset.
            if (n <= 0) {
                (n == 0 ? ended_ : reset_)++;
                break;
            }
            received_ += static_cast<std::size_t>(n);
            // A short or failed send also counts as reset and ends the session.
            if (::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
                reset_++;
                break;
            }
        }
        ::close(fd);
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> sessions_;
    // Atomic because session threads write these counters while the test thread reads them.
    std::atomic<std::size_t> received_{0};
    std::atomic<int> ended_{0};
    std::atomic<int> reset_{0};
};

class FaultProxyTest : public testing::Test {
protected:
    void SetUp() override { client_ = connectClient(); }
    // Closes client_ as well, since SetUp tracks it in clients_.
    void TearDown() override
    {
        for (int fd : clients_)
            ::close(fd);
    }

    int connectClient()
    {
        const int fd = connectTo(proxy_.port());
        clients_.push_back(fd);
        return fd;
    }

    // One request and its full echo, so that the link is known to be up.
    void roundTrip(int fd, const std::string& text)
    {
        sendAll(fd, text);
        EXPECT_EQ(receive(fd, text.size(), kArrives).bytes, text);
    }

    // Declared before proxy_ because proxy_ is built from server_.port(), and members are
    // initialised in declaration order.
    EchoServer server_;
    FaultProxy proxy_{server_.port()};
    int client_ = -1;
    std::vector<int> clients_;
};

TEST_F(FaultProxyTest, PassForwardsBothWaysAndCounts)
{
    roundTrip(client_, "hello");
    // 200000 bytes exceed one 65536-byte read, so the echo comes back in pieces that receive
    // joins; totals are 5 + 200000 = 200005 each way.
    roundTrip(client_, std::string(200000, 'x'));
    EXPECT_EQ(proxy_.connectionsAccepted(), 1);
    EXPECT_EQ(proxy_.bytesToServer(), 200005u);
    EXPECT_EQ(proxy_.bytesToClient(), 200005u);
    EXPECT_EQ(proxy_.faultsFired(), 0);
}

TEST_F(FaultProxyTest, StallHoldsBytesUntilPass)
{
    roundTrip(client_, "up");
    struct Case {
        FaultProxy::Direction direction;
        bool reachesServer;
    };
    // ToClient lets the request reach the server and holds only the echo; ToServer and Both keep
    // it from the server. In every case the client sees nothing until pass().
    for (const Case c : {Case{FaultProxy::Direction::ToServer, false}, Case{FaultProxy::Direction::ToClient, true},
                         Case{FaultProxy::Direction::Both, false}}) {
        const std::size_t before = server_.received();
        proxy_.stall(c.direction);
        sendAll(client_, "held");
        const Received during = receive(client_, 4, kQuiet);
        EXPECT_EQ(during.bytes, "");
        EXPECT_FALSE(during.ended || during.reset) << "a stall keeps the connection open";
        if (c.reachesServer) {
            // Forwarding runs on the proxy's thread, so this polls for the server's count to
            // change instead of reading it once.
            const auto deadline = std::chrono::steady_clock::now() + kArrives;
            while (server_.received() == before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            EXPECT_EQ(server_.received(), before + 4);
        } else {
            // Read just after the quiet window, so it shows nothing reached the server during it.
            EXPECT_EQ(server_.received(), before);
        }
        proxy_.pass();
        EXPECT_EQ(receive(client_, 4, kArrives).bytes, "held");
    }
}

TEST_F(FaultProxyTest, StallAppliesToConnectionsAcceptedLater)
{
    // Armed before the connection exists, to show the stall holds for connections accepted
    // afterwards.
    proxy_.stall();
    const int late = connectClient();
    sendAll(late, "late");
    EXPECT_EQ(receive(late, 4, kQuiet).bytes, "");
    proxy_.pass();
    EXPECT_EQ(receive(late, 4, kArrives).bytes, "late");
}

TEST_F(FaultProxyTest, StallAfterLetsTheFirstBytesThroughThenHoldsTheRest)
{
    roundTrip(client_, "up");
    // Armed after the round trip, so the 1000 bytes count from here: 1000 of the 50000 echoed
    // bytes arrive, and the other 49000 arrive after pass().
    proxy_.stallAfter(1000);
    sendAll(client_, std::string(50000, 'r'));
    ASSERT_TRUE(proxy_.waitForFault(kArrives));
    EXPECT_EQ(receive(client_, 50000, kQuiet).bytes.size(), 1000u);
    proxy_.pass();
    EXPECT_EQ(receive(client_, 49000, kArrives).bytes.size(), 49000u);
}

TEST_F(FaultProxyTest, DroppedReplyThenCutEndsTheConnectionWithoutAnswer)
{
    roundTrip(client_, "first");
    proxy_.dropNextReply();
    sendAll(client_, "second");
    ASSERT_TRUE(proxy_.waitForFault(kArrives));
    const Received got = receive(client_, 6, kArrives);
    EXPECT_EQ(got.bytes, "");
    EXPECT_TRUE(got.ended);
    // 5 bytes of "first" plus 6 of "second" make 11.
    EXPECT_EQ(server_.received(), 11u) << "the request itself reached the server";
    // Closing the connection also ends the server's side, so its one echo session ends.
    EXPECT_TRUE(server_.waitForEnds(1));
}

TEST_F(FaultProxyTest, DroppedReplyThenKeepIsSilenceUntilTheClientSpeaksAgain)
{
    roundTrip(client_, "first");
    proxy_.dropNextReply(FaultProxy::AfterDrop::Keep);
    sendAll(client_, "second");
    ASSERT_TRUE(proxy_.waitForFault(kArrives));
    const Received silence = receive(client_, 6, kQuiet);
    EXPECT_EQ(silence.bytes, "");
    EXPECT_FALSE(silence.ended || silence.reset);
    // Sending again ends the discarding, so this echo passes; faultsFired stays 1 because the drop
    // took effect once.
    roundTrip(client_, "third");
    EXPECT_EQ(proxy_.faultsFired(), 1);
}

TEST_F(FaultProxyTest, DropReplyAfterLetsTheFirstRepliesPass)
{
    // Armed before any traffic: "one" and "two" are the two replies that pass, and the echo of
    // "three" is dropped and the connection cut.
    proxy_.dropReplyAfter(2);
    roundTrip(client_, "one");
    roundTrip(client_, "two");
    sendAll(client_, "three");
    ASSERT_TRUE(proxy_.waitForFault(kArrives));
    const Received got = receive(client_, 5, kArrives);
    EXPECT_EQ(got.bytes, "");
    EXPECT_TRUE(got.ended);
}

TEST_F(FaultProxyTest, DropAffectsOnlyTheConnectionThatSentNext)
{
    const int other = connectClient();
    roundTrip(client_, "a");
    roundTrip(other, "b");
    proxy_.dropNextReply();
    sendAll(client_, "lost");
    ASSERT_TRUE(proxy_.waitForFault(kArrives));
    // The drop took effect on client_, so the other connection still gets its full echo.
    roundTrip(other, "still here");
}

// A slow link: each reply is held for the delay on every connection, then delivered whole;
// the request itself reaches the server at once.
TEST_F(FaultProxyTest, DelayedRepliesArriveWholeAfterTheDelay)
{
    roundTrip(client_, "up");
    proxy_.delayReplies(1s);
    // Connected after delayReplies, so the delay also covers connections made later.
    const int second = connectClient();
    for (int fd : {client_, second}) {
        const std::size_t before = server_.received();
        sendAll(fd, "slow");
        // kQuiet (300ms) is shorter than the 1s delay, so an early echo would show up here.
        EXPECT_EQ(receive(fd, 4, kQuiet).bytes, "") << "the reply passed before its delay";
        EXPECT_EQ(receive(fd, 4, kArrives).bytes, "slow");
        EXPECT_EQ(server_.received(), before + 4);
    }
    // Zero ends the delay, so a round trip passes again within kArrives.
    proxy_.delayReplies(0ms);
    roundTrip(client_, "fast again");
}

// Each case builds its own server and proxy so that the first close leaves nothing behind for the
// second. Cut shows as FIN at the client, reset as ECONNRESET, and only reset counts as a reset
// session at the server.
TEST(FaultProxyCloseTest, CutAndResetCloseBothSides)
{
    struct Case {
        void (FaultProxy::*fault)();
        bool reset;
    };
    for (const Case c : {Case{&FaultProxy::cut, false}, Case{&FaultProxy::reset, true}}) {
        EchoServer server;
        FaultProxy proxy(server.port());
        const int fd = connectTo(proxy.port());
        sendAll(fd, "up");
        EXPECT_EQ(receive(fd, 2, kArrives).bytes, "up");
        (proxy.*c.fault)();
        const Received got = receive(fd, 1, kArrives);
        EXPECT_EQ(got.reset, c.reset);
        EXPECT_EQ(got.ended, !c.reset);
        EXPECT_TRUE(server.waitForEnds(1));
        EXPECT_EQ(server.resetSessions(), c.reset ? 1 : 0);
        ::close(fd);
    }
}

TEST_F(FaultProxyTest, CutAfterDeliversExactlyThatManyBytes)
{
    // Each close kind gets a fresh connection, because the one cut in the first pass stays closed.
    for (const auto how : {FaultProxy::Close::Cut, FaultProxy::Close::Reset}) {
        const int fd = connectClient();
        roundTrip(fd, "up");
        proxy_.cutAfter(3000, how);
        sendAll(fd, std::string(10000, 'c'));
        ASSERT_TRUE(proxy_.waitForFault(kArrives));
        // Of the 10000 echoed bytes exactly 3000 arrive; either end flag is accepted, since Cut
        // and Reset end the connection differently.
        const Received got = receive(fd, 10000, kArrives);
        EXPECT_EQ(got.bytes.size(), 3000u);
        EXPECT_TRUE(got.ended || got.reset);
    }
}

}  // namespace
}  // namespace zt::test
