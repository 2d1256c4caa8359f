#pragma once
// A server program started by a test on 127.0.0.1, stopped (terminated and reaped) when
// the object goes. Either the program tells its port on a first line "PORT <n>" (the
// transfer test servers), or the test picks a free port, hands it over in the arguments
// and waits until the port accepts connections (lighttpd, tinyproxy).

#include <string>
#include <sys/types.h>
#include <vector>

namespace zt::test {

class ServerProcess {
public:
    enum class PortFrom { FirstLine, Given };

    // Starts arguments[0] (searched on PATH) with the arguments; throws std::runtime_error
    // when it does not start or does not get ready within the time-out.
    ServerProcess(const std::vector<std::string>& arguments, PortFrom portFrom, int givenPort = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

    // A port on 127.0.0.1 that was free a moment ago.
    static int freePort();
    static bool accepting(int port);
    // The Debian python with pyftpdlib, and the transfer servers' script (tools/transferservers).
    static std::string python();
    static std::string transferServersScript();

private:
    void stop();
    void readPortLine();
    void waitUntilAccepting();

    pid_t pid_ = -1;
    int port_ = 0;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
};

}  // namespace zt::test
