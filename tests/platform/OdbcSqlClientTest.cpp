// The ODBC adapter with the real unixODBC driver manager and FreeTDS driver, against
// sockets on 127.0.0.1: a port nothing listens on, and a server that accepts the
// connection but never answers. Queries against a TDS server are covered by the
// end-to-end tests with the project's TDS stand-in.
#include "platform/SqlConnectionError.h"
#include "platform/odbc/OdbcSqlClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zt {
namespace {

using namespace std::chrono_literals;

int listeningSocket(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

// A port on 127.0.0.1 that nothing listens on (taken, then released).
int closedPort()
{
    int port = 0;
    ::close(listeningSocket(port));
    return port;
}

// Accepts connections on 127.0.0.1 and never sends a byte.
class SilentServer {
public:
    SilentServer() : listener_(listeningSocket(port_)), acceptor_([this] { acceptConnections(); }) {}

    ~SilentServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        dropConnections();
    }

    int port() const { return port_; }

    bool waitForConnection()
    {
        std::unique_lock lock(mutex_);
        return accepted_.wait_for(lock, 30s, [this] { return !connections_.empty(); });
    }

    void dropConnections()
    {
        std::lock_guard lock(mutex_);
        for (int connection : connections_)
            ::close(connection);
        connections_.clear();
    }

private:
    void acceptConnections()
    {
        for (;;) {
            int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            std::lock_guard lock(mutex_);
            connections_.push_back(connection);
            accepted_.notify_all();
        }
    }

    int port_ = 0;
    int listener_;
    std::mutex mutex_;
    std::condition_variable accepted_;
    std::vector<int> connections_;
    std::thread acceptor_;
};

std::string connectionString(int port)
{
    return "Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=127.0.0.1," + std::to_string(port) +
           ";User ID=branch;Password=hunter2;Initial Catalog=dbProgressRegister";
}

// The error the call throws; fails the test when it throws none.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SqlCancelled& error) {
        ADD_FAILURE() << "a failed connection is not a cancelled statement: " << error.what();
        return error.what();
    } catch (const SqlError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

TEST(OdbcSqlClient, ClosedPortGivesTheDriverMessage)
{
    OdbcSqlClient client(OdbcSqlClientOptions{5s});
    std::string message = errorOf([&] { client.open(connectionString(closedPort()), "select 1"); });

    EXPECT_NE(message.find("Unable to connect"), std::string::npos) << message;
    EXPECT_EQ(message.find("[FreeTDS]"), std::string::npos) << message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
}

// A server that cannot be reached is the connection's fault, and callers can tell it from
// a statement the server refused.
TEST(OdbcSqlClient, AnUnreachableServerIsAConnectionError)
{
    OdbcSqlClient client(OdbcSqlClientOptions{5s});
    EXPECT_THROW(client.open(connectionString(closedPort()), "select 1"), SqlConnectionError);
    EXPECT_THROW(client.execute(connectionString(closedPort()), "select 1"), SqlConnectionError);
}

TEST(OdbcSqlClient, ServerThatNeverAnswersFailsAtTheLoginTimeout)
{
    SilentServer server;
    OdbcSqlClient client(OdbcSqlClientOptions{1s});
    std::string message = errorOf([&] { client.execute(connectionString(server.port()), "select 1"); });

    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
}

// A login stuck on one server must not hold up calls for another connection string
// (neither the client nor the driver manager may serialise them).
TEST(OdbcSqlClient, StuckLoginDoesNotHoldUpAnotherServer)
{
    SilentServer stuck;
    OdbcSqlClient client(OdbcSqlClientOptions{30s});
    std::atomic<bool> stuckCallEnded{false};
    std::thread stuckCall([&] {
        try {
            client.execute(connectionString(stuck.port()), "select 1");
        } catch (const SqlError&) {
        }
        stuckCallEnded = true;
    });
    ASSERT_TRUE(stuck.waitForConnection());

    errorOf([&] { client.execute(connectionString(closedPort()), "select 1"); });
    EXPECT_FALSE(stuckCallEnded) << "the second call waited for the first login to give up";

    stuck.dropConnections();
    stuckCall.join();
}

TEST(OdbcSqlClient, ConnectionStringWithoutServerFailsBeforeConnecting)
{
    OdbcSqlClient client;
    std::string message = errorOf([&] { client.open("Provider=SQLOLEDB.1;User ID=u;Password=hunter2", "select 1"); });
    EXPECT_NE(message.find("Data Source"), std::string::npos) << message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
}

}  // namespace
}  // namespace zt
