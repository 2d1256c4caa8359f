#include "support/FaultProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zt::test {

namespace {

// Bytes held per direction before the proxy stops reading from the sender.
constexpr std::size_t kHeldLimit = 256 * 1024;

// Says what writeClient does to the link once the byte budget toward the client reaches zero.
enum class Budget { None, Stall, Cut, Reset };
// Drop states move like this. Armed goes to AwaitReply when a client sends. On the server's first
// bytes, AwaitReply goes back to Armed if replies still have to pass; otherwise the fault fires,
// and the state becomes Idle with the link cut, or Swallowing until that client sends again.
enum class Drop { Idle, Armed, AwaitReply, Swallowing };

// One client connection and the proxy's connection to the target for it.
struct Link {
    // Taken from the accepted count, so ids start at 1 and never repeat; dropLink is compared with
    // it.
    int id = 0;
    int client = -1;
    int server = -1;
    std::string toServer;  // read from the client, not yet written to the server
    std::string toClient;
    bool clientEnded = false;  // the client sent FIN
    bool serverEnded = false;
    bool serverShut = false;  // FIN passed on to the server
    bool clientShut = false;
    bool closed = false;
    // Set on every client read and cleared by the first server bytes after it, so replyDelay
    // starts once per reply rather than once per chunk.
    bool awaitingReply = false;  // the client sent since the server last did
    // Defaults to the clock's epoch, so held() is false until a reply has started a delay.
    std::chrono::steady_clock::time_point holdUntil{};  // server bytes wait until then
};

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// SO_LINGER on with a zero timeout makes close() send RST instead of FIN. A negative fd is
// ignored, so a link whose sockets were set to -1 can be closed again without harm.
void closeSocket(int fd, FaultProxy::Close how)
{
    if (fd < 0)
        return;
    if (how == FaultProxy::Close::Reset) {
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    ::close(fd);
}

// inet_pton takes only dotted IPv4 text, so a host name such as "localhost" throws here.
sockaddr_in loopbackAddress(const std::string& host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("FaultProxy: not an IPv4 address: " + host);
    return address;
}

}  // namespace

// Shared by the test thread and the loop thread; every field is read and written under `mutex`.
struct FaultProxy::State {
    std::mutex mutex;
    std::condition_variable changed;
    sockaddr_in target{};

    bool stallToServer = false;
    bool stallToClient = false;
    Budget budgetAction = Budget::None;
    std::size_t budget = 0;
    Drop drop = Drop::Idle;
    AfterDrop dropThen = AfterDrop::Cut;
    int dropLink = -1;
    int repliesToPass = 0;  // before the one dropped
    std::chrono::milliseconds replyDelay{0};

    // Counters rather than a flag, so each closeAllNow call waits for its own request even when
    // several queue up before the loop runs.
    int closeRequested = 0;
    int closeDone = 0;
    Close closeHow = Close::Cut;
    bool stopping = false;

    int accepted = 0;
    std::size_t sentToServer = 0;
    std::size_t sentToClient = 0;
    // waitForFault compares `fired` with firedAtArm, so only faults after the latest arming count.
    int fired = 0;
    int firedAtArm = 0;

    std::vector<Link> links;

    void fire()
    {
        ++fired;
        changed.notify_all();
    }

    // Clears any pending budget or drop and snapshots `fired`, so an earlier fault cannot satisfy
    // a later waitForFault. Stalls are left alone; each caller sets them itself.
    void disarm()
    {
        budgetAction = Budget::None;
        drop = Drop::Idle;
        firedAtArm = fired;
    }
};

namespace {

using State = FaultProxy::State;

void closeLink(Link& link, FaultProxy::Close how)
{
    closeSocket(link.client, how);
    closeSocket(link.server, how);
    link.client = link.server = -1;
    link.closed = true;
}

// The connect to the target blocks, because the socket becomes non-blocking only afterwards, and
// it runs while the loop holds the mutex. If the target refuses, the client is accepted and closed
// at once.
void acceptOne(State& state, int listener)
{
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&state.target), sizeof state.target) != 0) {
        closeSocket(server, FaultProxy::Close::Cut);
        closeSocket(client, FaultProxy::Close::Cut);
        return;
    }
    setNonBlocking(client);
    setNonBlocking(server);
    Link link;
    link.id = ++state.accepted;
    link.client = client;
    link.server = server;
    state.links.push_back(std::move(link));
}

// Reads what the client sent; a request seen while a drop is armed marks its reply.
void readClient(State& state, Link& link)
{
    // One recv of at most 16 KiB per poll round.
    char buffer[16384];
    const ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
    // A return of 0 is the client's FIN; the link stays open so the server can still answer.
    if (got == 0) {
        link.clientEnded = true;
        return;
    }
    // EAGAIN and EINTR are retried on the next round; any other error resets both sockets.
    if (got < 0) {
        if (errno != EAGAIN && errno != EINTR)
            closeLink(link, FaultProxy::Close::Reset);
        return;
    }
    link.awaitingReply = true;
    // The first client bytes after arming choose the link whose reply will be dropped.
    if (state.drop == Drop::Armed) {
        state.drop = Drop::AwaitReply;
        state.dropLink = link.id;
    } else if (state.drop == Drop::Swallowing && state.dropLink == link.id) {
        state.drop = Drop::Idle;
    }
    link.toServer.append(buffer, static_cast<std::size_t>(got));
}

void readServer(State& state, Link& link)
{
    char buffer[16384];
    const ssize_t got = ::recv(link.server, buffer, sizeof buffer, 0);
    if (got == 0) {
        link.serverEnded = true;
        return;
    }
    if (got < 0) {
        if (errno != EAGAIN && errno != EINTR)
            closeLink(link, FaultProxy::Close::Reset);
        return;
    }
    // Example, dropReplyAfter(1): the first request moves the state to AwaitReply, and its reply's
    // first bytes move it back to Armed and pass. The rest of that reply also passes while Armed,
    // the next request moves to AwaitReply again, and that reply fires the fault.
    if (state.drop == Drop::AwaitReply && state.dropLink == link.id && state.repliesToPass > 0) {
        --state.repliesToPass;
        state.drop = Drop::Armed;  // this reply passes; the rest of it arrives while armed
    } else if (state.drop == Drop::AwaitReply && state.dropLink == link.id) {
        // The triggering chunk is discarded in both modes, because the return below skips the
        // append.
        state.fire();
        if (state.dropThen == FaultProxy::AfterDrop::Cut) {
            state.drop = Drop::Idle;
            closeLink(link, FaultProxy::Close::Cut);
        } else {
            state.drop = Drop::Swallowing;
        }
        return;
    }
    if (state.drop == Drop::Swallowing && state.dropLink == link.id)
        return;
    // Later chunks of the same reply keep the hold set by the first chunk.
    if (link.awaitingReply) {
        link.awaitingReply = false;
        link.holdUntil = std::chrono::steady_clock::now() + state.replyDelay;
    }
    link.toClient.append(buffer, static_cast<std::size_t>(got));
}

// Writes up to `limit` held bytes; returns how many went out.
std::size_t writeHeld(Link& link, int fd, std::string& held, std::size_t limit)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. A partial send
    // leaves the remainder held for the next round.
    const ssize_t sent = ::send(fd, held.data(), std::min(limit, held.size()), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EINTR)
            closeLink(link, FaultProxy::Close::Reset);
        return 0;
    }
    held.erase(0, static_cast<std::size_t>(sent));
    return static_cast<std::size_t>(sent);
}

void writeServer(State& state, Link& link)
{
    state.sentToServer += writeHeld(link, link.server, link.toServer, link.toServer.size());
}

void writeClient(State& state, Link& link)
{
    // The budget lives in the shared State, so it counts bytes written to clients across all
    // links, not per link.
    const bool limited = state.budgetAction != Budget::None;
    const std::size_t sent =
        writeHeld(link, link.client, link.toClient, limited ? state.budget : link.toClient.size());
    state.sentToClient += sent;
    if (!limited)
        return;
    // Example, cutAfter(100) with 300 bytes held: the send is limited to 100, the budget reaches 0
    // and the link closes, so the other 200 bytes never arrive.
    state.budget -= sent;
    if (state.budget > 0)
        return;
    const Budget action = state.budgetAction;
    state.budgetAction = Budget::None;
    state.fire();
    // A Stall stops both directions on every link until pass(), stall() or a new arming clears it.
    if (action == Budget::Stall)
        state.stallToServer = state.stallToClient = true;
    else
        closeLink(link, action == Budget::Reset ? FaultProxy::Close::Reset : FaultProxy::Close::Cut);
}

// Passes a FIN on once everything before it was delivered; closes a link both sides ended.
void passEnds(Link& link)
{
    if (link.closed)
        return;
    // The FIN is passed on only after toServer has drained, so buffered data reaches the server
    // before it.
    if (link.clientEnded && link.toServer.empty() && !link.serverShut) {
        ::shutdown(link.server, SHUT_WR);
        link.serverShut = true;
    }
    if (link.serverEnded && link.toClient.empty() && !link.clientShut) {
        ::shutdown(link.client, SHUT_WR);
        link.clientShut = true;
    }
    // Once FINs have gone out both ways, the link closes normally and the next round removes it.
    if (link.serverShut && link.clientShut)
        closeLink(link, FaultProxy::Close::Cut);
}

bool held(const Link& link)
{
    return std::chrono::steady_clock::now() < link.holdUntil;
}

short clientEvents(const State& state, const Link& link)
{
    short events = 0;
    // Reading stops while stalled or once 256 KiB is held, which pushes back on the sender; a side
    // that sent FIN is not polled for input.
    if (!link.clientEnded && !state.stallToServer && link.toServer.size() < kHeldLimit)
        events |= POLLIN;
    // POLLOUT is asked for only when there is something to send and no hold is running, so poll
    // does not spin on writable sockets.
    if (!link.toClient.empty() && !state.stallToClient && !held(link))
        events |= POLLOUT;
    return events;
}

short serverEvents(const State& state, const Link& link)
{
    short events = 0;
    if (!link.serverEnded && !state.stallToClient && link.toClient.size() < kHeldLimit)
        events |= POLLIN;
    if (!link.toServer.empty() && !state.stallToServer)
        events |= POLLOUT;
    return events;
}

void serveLink(State& state, Link& link, short clientReady, short serverReady)
{
    // A hang-up on a side the proxy is not reading (stalled) would be reported on every poll.
    const bool clientGone = (clientReady & POLLHUP) && state.stallToServer;
    const bool serverGone = (serverReady & POLLHUP) && state.stallToClient;
    // An error on either socket resets the whole link.
    if (((clientReady | serverReady) & (POLLERR | POLLNVAL)) || clientGone || serverGone) {
        closeLink(link, FaultProxy::Close::Reset);
        return;
    }
    // POLLHUP also leads to a read, so recv returns 0 and the end is recorded.
    if (!link.closed && (clientReady & (POLLIN | POLLHUP)) && !link.clientEnded && !state.stallToServer)
        readClient(state, link);
    if (!link.closed && (serverReady & (POLLIN | POLLHUP)) && !link.serverEnded && !state.stallToClient)
        readServer(state, link);
    if (!link.closed && (serverReady & POLLOUT) && !state.stallToServer)
        writeServer(state, link);
    if (!link.closed && (clientReady & POLLOUT) && !state.stallToClient && !held(link))
        writeClient(state, link);
    // Runs every round, so a FIN goes out as soon as the buffer ahead of it is empty.
    passEnds(link);
}

// A new budget replaces any armed budget or drop and lifts stalls.
void armBudget(State& state, std::size_t bytesToClient, Budget action)
{
    std::lock_guard lock(state.mutex);
    state.disarm();
    state.stallToServer = state.stallToClient = false;
    state.budget = bytesToClient;
    state.budgetAction = action;
}

void runLoop(State& state, int listener, int wakeRead)
{
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        // Pending closeAllNow requests are carried out on the loop thread, so no socket is closed
        // by another thread while it sits in poll.
        if (state.closeDone != state.closeRequested) {
            for (auto& link : state.links)
                if (!link.closed)
                    closeLink(link, state.closeHow);
            state.closeDone = state.closeRequested;
            state.changed.notify_all();
        }
        // Closed links are removed before the fds are built, so fd pair i maps to state.links[i].
        std::erase_if(state.links, [](const Link& link) { return link.closed; });

        // fds[0] is the listener and fds[1] the wake-up pipe; link i has its client at 2+2i and
        // its server at 3+2i.
        std::vector<pollfd> fds{{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        for (const auto& link : state.links) {
            fds.push_back({link.client, clientEvents(state, link), 0});
            fds.push_back({link.server, serverEvents(state, link), 0});
        }
        // Polls for at most 200 ms, or less when a held reply's delay ends sooner. The wait is
        // rounded up so the loop does not wake just before the hold ends.
        int timeoutMs = 200;
        const auto now = std::chrono::steady_clock::now();
        for (const auto& link : state.links)
            if (!link.toClient.empty() && link.holdUntil > now)
                timeoutMs = std::min<int>(timeoutMs, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                                                          link.holdUntil - now)
                                                                          .count()));
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeoutMs);
        lock.lock();

        // The pipe is read until empty so it is not reported readable again next round.
        if (fds[1].revents & POLLIN) {
            char drained[64];
            while (::read(wakeRead, drained, sizeof drained) > 0) {
            }
        }
        // Links polled are the first fds.size()/2 - 1 of state.links; new ones come after.
        const std::size_t polled = (fds.size() - 2) / 2;
        for (std::size_t i = 0; i < polled; ++i)
            if (!state.links[i].closed)
                serveLink(state, state.links[i], fds[2 + 2 * i].revents, fds[3 + 2 * i].revents);
        // The accept comes after serving, because the new link is appended beyond the links that
        // this round's fds cover.
        if (fds[0].revents & POLLIN)
            acceptOne(state, listener);
    }
    // On stop, any links still open are closed with FIN.
    for (auto& link : state.links)
        if (!link.closed)
            closeLink(link, FaultProxy::Close::Cut);
}

}  // namespace

// The listener binds port 0 so the kernel picks a free port; getsockname then reads back the port
// that was given.
FaultProxy::FaultProxy(std::uint16_t targetPort, std::string targetHost)
    : state_(std::make_unique<State>())
{
    state_->target = loopbackAddress(targetHost, targetPort);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress("127.0.0.1", 0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is captured before close() can change it.
        const std::string reason = std::strerror(errno);
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("FaultProxy: cannot listen on 127.0.0.1: " + reason);
    }
    port_ = ntohs(address.sin_port);
    setNonBlocking(listener_);
    int wake[2];
    // The pipe is non-blocking, so wake() never blocks and the drain loop ends at EAGAIN.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listener_);
        throw std::runtime_error("FaultProxy: cannot create its wake-up pipe");
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // The thread starts last, once every descriptor it uses exists.
    loop_ = std::thread([this] { runLoop(*state_, listener_, wakeRead_); });
}

// stopping is set under the lock, then the pipe is written so poll returns. The join comes before
// the descriptors the loop still uses are closed.
FaultProxy::~FaultProxy()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    wake();
    loop_.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void FaultProxy::wake()
{
    const char one = 1;
    // The result is ignored: a full pipe already means a wake-up is pending.
    [[maybe_unused]] const auto written = ::write(wakeWrite_, &one, 1);
}

// Clears every fault and stall; replyDelay is kept.
void FaultProxy::pass()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->disarm();
        state_->stallToServer = state_->stallToClient = false;
    }
    wake();
}

void FaultProxy::stall(Direction direction)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->disarm();
        // ToClient stalls only client-bound bytes and ToServer only server-bound bytes; any other
        // value stalls both.
        state_->stallToServer = direction != Direction::ToClient;
        state_->stallToClient = direction != Direction::ToServer;
    }
    wake();
}

void FaultProxy::stallAfter(std::size_t bytesToClient)
{
    armBudget(*state_, bytesToClient, Budget::Stall);
    wake();
}

void FaultProxy::cutAfter(std::size_t bytesToClient, Close how)
{
    armBudget(*state_, bytesToClient, how == Close::Reset ? Budget::Reset : Budget::Cut);
    wake();
}

void FaultProxy::dropNextReply(AfterDrop then)
{
    dropReplyAfter(0, then);
}

void FaultProxy::dropReplyAfter(int repliesPassed, AfterDrop then)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->disarm();
        state_->stallToServer = state_->stallToClient = false;
        state_->drop = Drop::Armed;
        state_->dropThen = then;
        state_->repliesToPass = repliesPassed;
    }
    wake();
}

// Neither disarm nor pass clears the delay, so it lasts until it is set again; it applies to
// replies that start afterwards.
void FaultProxy::delayReplies(std::chrono::milliseconds delay)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->replyDelay = delay;
    }
    wake();
}

void FaultProxy::cut()
{
    closeAllNow(Close::Cut);
}

void FaultProxy::reset()
{
    closeAllNow(Close::Reset);
}

// Blocks until the loop has handled this request, so on return every link open at that time is
// closed. The changed.wait releases the mutex while it waits.
void FaultProxy::closeAllNow(Close how)
{
    std::unique_lock lock(state_->mutex);
    const int request = ++state_->closeRequested;
    state_->closeHow = how;
    wake();
    state_->changed.wait(lock, [&] { return state_->closeDone >= request; });
}

int FaultProxy::connectionsAccepted() const
{
    std::lock_guard lock(state_->mutex);
    return state_->accepted;
}

std::size_t FaultProxy::bytesToServer() const
{
    std::lock_guard lock(state_->mutex);
    return state_->sentToServer;
}

std::size_t FaultProxy::bytesToClient() const
{
    std::lock_guard lock(state_->mutex);
    return state_->sentToClient;
}

int FaultProxy::faultsFired() const
{
    std::lock_guard lock(state_->mutex);
    return state_->fired;
}

// True as soon as a fault fires after the latest arming, including one that fired before this
// call; false on timeout. pass() and stall() also count as arming.
bool FaultProxy::waitForFault(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->fired > state_->firedAtArm; });
}

}  // namespace zt::test
