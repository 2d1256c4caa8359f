#pragma once
// In-process SqlClient for core tests. It answers from the same script format as the TDS
// stand-in (tools/sqlscript/README.md), or from rules added with the builder calls, and
// records every statement in order. An unscripted statement fails the running test.
// Thread-safe: modules may call it from worker threads while the test cancels.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SqlClient.h"
#include "sqlscript/Script.h"

namespace zt::test {

struct RecordedStatement {
    std::string connectionString;
    std::string statement;
    bool operator==(const RecordedStatement&) const = default;
};

class ScriptedSqlClient : public SqlClient {
public:
    ScriptedSqlClient() = default;
    // Throw sqlscript::ScriptLoadError naming the file, rule and field at fault.
    static std::unique_ptr<ScriptedSqlClient> fromJson(const std::string& jsonText);
    static std::unique_ptr<ScriptedSqlClient> fromFile(const std::filesystem::path& fileOrFolder);

    // Builder calls add a rule after the existing ones. The statement is matched exactly
    // after normalisation; a leading "use X" in it restricts the rule to database X.
    ScriptedSqlClient& answer(const std::string& statement, const std::vector<std::string>& columns,
                              const std::vector<SqlRow>& rows);
    ScriptedSqlClient& count(const std::string& statement, std::int64_t rowsAffected);
    ScriptedSqlClient& fail(const std::string& statement, const std::string& message);
    // The statement runs until cancel() or its time-out, or succeeds after `delay`.
    ScriptedSqlClient& stall(const std::string& statement, std::chrono::milliseconds delay = std::chrono::hours(1));
    ScriptedSqlClient& addJson(const std::string& jsonText, const std::string& sourceName = "inline script");
    // Where the disk effects of rules (a BACKUP writing its file) land: the server's folder,
    // as statements name it, is this folder of the test.
    ScriptedSqlClient& mapDisk(const std::string& serverFolder, const std::filesystem::path& localFolder);

    SqlResult open(const std::string& connectionString, const std::string& statement,
                   const SqlOptions& options = {}) override;
    std::int64_t execute(const std::string& connectionString, const std::string& statement,
                         const SqlOptions& options = {}) override;
    // Records and answers each statement in order; the first failing one stops the run and
    // is thrown. Nothing is undone: a test reads from recorded() how far the run got.
    void executeInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                              const SqlOptions& options = {}) override;
    void cancel() override;

    // Every statement received, in order, the unscripted ones included.
    std::vector<RecordedStatement> recorded() const;
    // Only the statement texts.
    std::vector<std::string> statements() const;

private:
    // Records the statement, finds its rule, waits out the rule's delay; returns a copy of the answer.
    sqlscript::Answer run(const std::string& connectionString, const std::string& statement,
                          const SqlOptions& options);
    void waitOut(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds delay, const SqlOptions& options);
    std::string& currentDatabase(const std::string& connectionString);

    mutable std::mutex mutex_;
    std::condition_variable cancelled_;
    std::uint64_t cancelGeneration_ = 0;
    sqlscript::Script script_;
    std::vector<RecordedStatement> recorded_;
    std::map<std::string, std::string> databases_;
};

}  // namespace zt::test
