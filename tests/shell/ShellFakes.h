#pragma once
// Recording stand-ins for the ports the shell uses.

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Launcher.h"
#include "platform/SoundPlayer.h"
#include "platform/SqlClient.h"

namespace zt::test {

struct StartedProgram {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    bool operator==(const StartedProgram&) const = default;
};

class RecordingLauncher : public Launcher {
public:
    bool openDocument(const std::string& pathOrUrl) override
    {
        opened.push_back(pathOrUrl);
        return true;
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override
    {
        started.push_back({program, arguments, workingFolder});
        return true;
    }

    std::vector<std::string> opened;
    std::vector<StartedProgram> started;
};

class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(const std::string& path) override
    {
        std::lock_guard lock(mutex_);
        played_.push_back(path);
        if (failing)
            throw std::runtime_error("no audio device");
    }
    std::vector<std::string> played() const
    {
        std::lock_guard lock(mutex_);
        return played_;
    }

    bool failing = false;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> played_;
};

// The start-up and the dialog send no SQL; a statement reaching this client is a fault.
class RefusingSqlClient : public SqlClient {
public:
    SqlResult open(const std::string&, const std::string& statement, const SqlOptions&) override
    {
        throw SqlError("unexpected statement: " + statement);
    }
    std::int64_t execute(const std::string&, const std::string& statement, const SqlOptions&) override
    {
        throw SqlError("unexpected statement: " + statement);
    }
    void executeInTransaction(const std::string&, const std::vector<std::string>& statements,
                              const SqlOptions&) override
    {
        throw SqlError("unexpected statements: " + (statements.empty() ? std::string() : statements.front()));
    }
    void cancel() override {}
};

}  // namespace zt::test
