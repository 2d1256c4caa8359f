// tds-standin: a scripted MS SQL Server stand-in for tests and the demo branch.
// It speaks TDS 7.3/7.4 on a loopback port and answers SQL batches from script files.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "BatchLog.h"
#include "CommandLine.h"
#include "Server.h"
#include "sqlscript/Script.h"

namespace {

using namespace zt::tdsstandin;

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// Stops the server once standard input reaches its end (the starting process has gone).
void watchStandardInput(Server& server)
{
    std::thread([&server] {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0 || errno == EINTR) {
        }
        server.stop();
    }).detach();
}

// Blocks the stop signals in every thread; one thread waits for them and stops the server.
int serve(Server& server, const std::string& address, bool watchStdin)
{
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::thread signalWaiter([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });

    if (watchStdin)
        watchStandardInput(server);

    std::printf("listening on %s\n", address.c_str());
    std::fflush(stdout);

    int status = 0;
    try {
        server.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tds-standin: %s\n", error.what());
        status = 1;
    }
    // Ends the waiter when the server stopped for another reason than a signal.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    try {
        line = CommandLine::parse(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tds-standin: %s\n%s", error.what(), CommandLine::usage());
        return 2;
    }
    try {
        zt::sqlscript::Script script;
        for (const auto& path : line.scripts)
            script.addPath(path);
        for (const auto& mapping : line.diskMaps)
            script.disk().addMapping(mapping);
        BatchLog log(line.logFile);
        Server server(script, log);
        server.expectLogin({line.user, line.password});
        const std::uint16_t port = server.listen(line.host, line.port);
        std::fprintf(stderr, "tds-standin: %zu scripted answers\n", script.rules().size());
        const std::string host = line.host == "localhost" ? "127.0.0.1" : line.host;
        return serve(server, host + ":" + std::to_string(port), line.watchStdin);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tds-standin: %s\n", error.what());
        return 1;
    }
}
