#pragma once
// One client connection: pre-login, login, then batches until the client leaves.
// A malformed message or a broken connection ends this connection only.

#include <string>

#include "BatchLog.h"
#include "Login7.h"
#include "PacketReader.h"
#include "PacketWriter.h"
#include "sqlscript/Script.h"

namespace zt::tdsstandin {

class Connection {
public:
    Connection(int socket, int id, const sqlscript::Script& script, BatchLog& log, const ExpectedLogin& expectedLogin);

    // Serves the client; returns when it has gone. Never throws.
    void run();

private:
    enum class State { New, PreloginDone, LoggedIn };

    void handle(const Message& message);
    void prelogin(const Message& message);
    void login(const Message& message);
    void batch(const Message& message);
    void rpc();
    void requireLogin(const Message& message) const;
    // Waits out a scripted delay; false when the client cancelled (already acknowledged).
    bool waitOutDelay(std::chrono::milliseconds delay);

    int id_;
    const sqlscript::Script& script_;
    BatchLog& log_;
    const ExpectedLogin& expectedLogin_;
    PacketReader reader_;
    PacketWriter writer_;
    State state_ = State::New;
    std::string database_ = "master";
};

}  // namespace zt::tdsstandin
