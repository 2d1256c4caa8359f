/*
 * Passes every SqlClient and LogSink call on to a target held by pointer. A test can swap that
 * target with plug() after objects have been built holding a reference to the slot. The slot never
 * owns its target, so each plugged target must outlive the calls made through the slot.
 */
#pragma once
// Ports that pass every call on to another object, which a test may swap after the
// application context has been built around the slot (AppContext holds references).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt::test {

class SqlClientSlot : public SqlClient {
public:
    // The target comes from a reference and every plug() also takes one, so target_ is never null.
    explicit SqlClientSlot(SqlClient& target) : target_(&target) {}
    void plug(SqlClient& target) { target_ = &target; }

    SqlResult open(const std::string& connectionString, const std::string& statement,
                   const SqlOptions& options = {}) override
    {
        // options is passed on explicitly, so the target receives the value the caller ended up
        // with, whichever default applied at the call site.
        return target_->open(connectionString, statement, options);
    }
    std::int64_t execute(const std::string& connectionString, const std::string& statement,
                         const SqlOptions& options = {}) override
    {
        return target_->execute(connectionString, statement, options);
    }
    void executeInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                              const SqlOptions& options = {}) override
    {
        target_->executeInTransaction(connectionString, statements, options);
    }
    void cancel() override { target_->cancel(); }
    void releaseConnections() override { target_->releaseConnections(); }

private:
    SqlClient* target_;
};

class LogSinkSlot : public LogSink {
public:
    explicit LogSinkSlot(LogSink& target) : target_(&target) {}
    void plug(LogSink& target) { target_ = &target; }
    void addLine(const std::string& line) override { target_->addLine(line); }

private:
    // Non-owning, like the SQL slot's target; replaced only by plug().
    LogSink* target_;
};

}  // namespace zt::test
