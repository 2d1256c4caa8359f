#pragma once
// Test fixture: runs tds-standin on a free loopback port with the given script files or
// folders, and stops it when destroyed. The stand-in's batch log is kept in a temporary
// folder so a test can check which statements reached the server, in order.
//
// Link the CMake target zt_standin_process; it knows where the tds-standin binary is.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt::test {

struct LoggedBatch {
    int connection = 0;
    std::string database;  // the connection's database when the batch arrived
    std::string text;      // as received, line ends included
    bool unanswered = false;  // no script rule answered it
};

// A batch or a transaction manager request, in the order the stand-in received them.
struct LoggedRequest {
    enum class Kind { Batch, Transaction };
    Kind kind = Kind::Batch;
    int connection = 0;
    std::string text;  // the batch text, or BEGIN, COMMIT, ROLLBACK, ...
};

class StandinProcess {
public:
    // Throws std::runtime_error, with the stand-in's own message, when it does not start.
    explicit StandinProcess(const std::vector<std::filesystem::path>& scripts,
                            const std::vector<std::string>& extraArguments = {});
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    std::uint16_t port() const { return port_; }

    // DSN-less string for the FreeTDS ODBC driver.
    std::string odbcConnectionString(const std::string& database = "master",
                                     const std::string& tdsVersion = "7.4") const;
    // The ADO form the product keeps in its settings ("...;Data Source=127.0.0.1,PORT;...").
    std::string adoConnectionString(const std::string& database = "master") const;

    // Every batch received so far.
    std::vector<LoggedBatch> batches() const;
    std::vector<std::string> batchTexts() const;
    // Every batch and every transaction request received so far, in order.
    std::vector<LoggedRequest> requests() const;
    // What the stand-in wrote to stderr: connection events, protocol faults.
    std::string diagnostics() const;

    // Stops the stand-in and waits; returns the exit status (-1 when it had to be killed).
    int stop();

    static std::filesystem::path defaultProgram();

private:
    void waitUntilListening(int outputPipe);
    std::vector<LoggedBatch> readLog(std::vector<LoggedRequest>* order) const;

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int lifeline_ = -1;  // the write end of the stand-in's standard input
    std::uint16_t port_ = 0;
};

}  // namespace zt::test
