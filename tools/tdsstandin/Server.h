#pragma once
// Listens on a loopback address and serves each client on its own thread.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "BatchLog.h"
#include "Login7.h"
#include "sqlscript/Script.h"

namespace zt::tdsstandin {

class Server {
public:
    Server(const sqlscript::Script& script, BatchLog& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port (a 127.x.x.x address; port 0 picks a free one) and returns the port.
    // Throws std::runtime_error.
    std::uint16_t listen(const std::string& host, std::uint16_t port);

    // Refuse every login but this one (the default accepts any).
    void expectLogin(ExpectedLogin login) { expectedLogin_ = std::move(login); }

    // Accepts clients until stop(); then ends every connection and waits for its thread.
    void run();

    // Safe from any thread.
    void stop();

private:
    struct Client {
        int socket = -1;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void accept();
    // Joins the threads of clients that have gone and closes their sockets.
    void reapFinished(bool all);

    const sqlscript::Script& script_;
    BatchLog& log_;
    ExpectedLogin expectedLogin_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int nextId_ = 0;
    std::mutex clientsMutex_;
    std::list<Client> clients_;
};

}  // namespace zt::tdsstandin
