#pragma once
// A TCP proxy for network fault tests. It listens on 127.0.0.1 on a free port, forwards every
// connection it accepts to one target address, and injects faults that the test switches at
// run time. It knows no protocol: a "reply" is whatever the server sends after the client
// last sent something (so counting replies suits request-reply protocols, where a request is
// sent whole before its answer starts).
//
//   FaultProxy proxy(serverPort);      // the client connects to 127.0.0.1:proxy.port()
//   ... a first request passes ...
//   proxy.dropNextReply();             // the reply to the next request is lost, the link cut
//   ... the client sends a request ...
//   ASSERT_TRUE(proxy.waitForFault(std::chrono::seconds(30)));
//
// Faults (each call replaces the previous armed fault; the test thread may call them at any
// time, also while a client is blocked on the proxy):
//   pass()              forward both ways (the start state); releases a stall, and the bytes
//                       held meanwhile are delivered.
//   stall(direction)    stop forwarding in one or both directions. Sockets stay open and
//                       nothing is closed; bytes that arrive are held, and TCP flow control
//                       throttles the sender once the buffers are full.
//   stallAfter(n)       forward n more bytes toward the client, then stall both directions
//                       (for "the server went silent in the middle of a result").
//   dropNextReply(then) the server bytes that answer the next client bytes sent on any
//                       connection are discarded. AfterDrop::Cut then closes that connection
//                       (the client sees the connection end without an answer);
//                       AfterDrop::Keep keeps it open and goes on discarding server bytes
//                       until the client sends again (the client sees silence).
//   dropReplyAfter(k, then)  the same, but k replies pass first (for the third step of a
//                       conversation, such as the commit after a begin and a statement).
//   cutAfter(n, how)    forward n more bytes toward the client, then close that connection
//                       (for "the download broke off after n bytes").
//   delayReplies(d)     hold every reply for d before passing it on (a slow link: each
//                       request-reply round trip takes d longer); 0 ends it. Independent of
//                       the faults above, which it neither replaces nor disarms.
//   cut()               close both sides of every open connection now (FIN).
//   reset()             the same with RST (SO_LINGER 0): the peers see "connection reset".
// pass(), stall() and stallAfter() apply to connections accepted later too; cut() and
// reset() act on the connections open at the call and return once they are closed.
//
// Counters for assertions and synchronisation without sleeps: connectionsAccepted(),
// bytesToServer(), bytesToClient(), faultsFired(), and waitForFault(), which returns true
// once an armed fault (stallAfter, dropNextReply, cutAfter) has taken effect.
//
// One proxy forwards to one address. A protocol that opens a second connection to an address
// the server names (FTP passive data) needs its own proxy for that port, and a server that
// names the proxy's port.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zt::test {

class FaultProxy {
public:
    enum class Direction { ToServer, ToClient, Both };
    enum class AfterDrop { Cut, Keep };
    enum class Close { Cut, Reset };

    // Forwards to targetHost (a dotted IPv4 address):targetPort. Throws std::runtime_error
    // when it cannot listen.
    explicit FaultProxy(std::uint16_t targetPort, std::string targetHost = "127.0.0.1");
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::uint16_t port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }

    void pass();
    void stall(Direction direction = Direction::Both);
    void stallAfter(std::size_t bytesToClient);
    void dropNextReply(AfterDrop then = AfterDrop::Cut);
    void dropReplyAfter(int repliesPassed, AfterDrop then = AfterDrop::Cut);
    void cutAfter(std::size_t bytesToClient, Close how = Close::Cut);
    void delayReplies(std::chrono::milliseconds delay);
    void cut();
    void reset();

    int connectionsAccepted() const;
    std::size_t bytesToServer() const;
    std::size_t bytesToClient() const;
    int faultsFired() const;
    // Waits until faultsFired() exceeds its value at the last arming call.
    bool waitForFault(std::chrono::milliseconds timeout);

    struct State;  // shared with the forwarding thread

private:
    void closeAllNow(Close how);
    void wake();

    std::unique_ptr<State> state_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint16_t port_ = 0;
    std::thread loop_;
};

}  // namespace zt::test
