/*
 * Answers SQL in-process from a sqlscript::Script, loaded from JSON or built with answer, count,
 * fail and stall. open, execute and executeInTransaction all go through run, which records the
 * statement, finds a rule for the connection's current database and turns its answer into a
 * result, a wait or a thrown error. A map per connection string keeps the database a use clause
 * switched to. One mutex guards script, record and map; cancel wakes stalled statements through a
 * condition variable and a generation counter.
 */
#include "support/ScriptedSqlClient.h"

#include <gtest/gtest.h>

#include "platform/SqlConnectionError.h"
#include "sqlscript/TextCase.h"

namespace zt::test {

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The database named by "Initial Catalog=" (ADO) or "Database=" (ODBC), else master.
std::string databaseOf(const std::string& connectionString)
{
    // Walks the semicolon-separated key=value pairs, and the <= lets a last pair with no trailing
    // semicolon be read. For example, "Server=x; database = Sales" gives "Sales", because keys and
    // values are trimmed and keys are compared ignoring case.
    std::size_t start = 0;
    while (start <= connectionString.size()) {
        auto end = connectionString.find(';', start);
        if (end == std::string::npos)
            end = connectionString.size();
        const std::string pair = connectionString.substr(start, end - start);
        const auto equals = pair.find('=');
        if (equals != std::string::npos) {
            const std::string key = trimmed(pair.substr(0, equals));
            if (sqlscript::equalsIgnoringCase(key, "Initial Catalog") || sqlscript::equalsIgnoringCase(key, "Database"))
                return trimmed(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return "master";
}

SqlResult resultOf(const sqlscript::ResultSet& result)
{
    SqlResult converted;
    for (const auto& column : result.columns)
        converted.columns.push_back(column.name);
    for (const auto& row : result.rows) {
        SqlRow values;
        for (const auto& cell : row)
            values.push_back(cell ? SqlValue(*cell) : SqlValue::null());
        converted.rows.push_back(std::move(values));
    }
    return converted;
}

sqlscript::Rule builderRule(const std::string& statement, sqlscript::Answer answer, const char* call)
{
    auto rule = sqlscript::Rule::forSql(statement, std::move(answer));
    rule.origin = std::string(call) + "(\"" + statement + "\")";
    return rule;
}

}  // namespace

std::unique_ptr<ScriptedSqlClient> ScriptedSqlClient::fromJson(const std::string& jsonText)
{
    auto client = std::make_unique<ScriptedSqlClient>();
    client->addJson(jsonText);
    return client;
}

std::unique_ptr<ScriptedSqlClient> ScriptedSqlClient::fromFile(const std::filesystem::path& fileOrFolder)
{
    auto client = std::make_unique<ScriptedSqlClient>();
    client->script_.addPath(fileOrFolder);
    return client;
}

ScriptedSqlClient& ScriptedSqlClient::addJson(const std::string& jsonText, const std::string& sourceName)
{
    std::lock_guard lock(mutex_);
    script_.addJson(jsonText, sourceName);
    return *this;
}

ScriptedSqlClient& ScriptedSqlClient::answer(const std::string& statement, const std::vector<std::string>& columns,
                                             const std::vector<SqlRow>& rows)
{
    sqlscript::ResultSet result;
    // Every column is typed NVarChar and each value is kept as text; null values become an empty
    // Cell.
    for (const auto& name : columns)
        result.columns.push_back({name, sqlscript::ColumnType::NVarChar});
    for (const auto& row : rows) {
        sqlscript::Row cells;
        for (const auto& value : row)
            cells.push_back(value.isNull() ? sqlscript::Cell() : sqlscript::Cell(value.text()));
        result.rows.push_back(std::move(cells));
    }
    sqlscript::Answer reply;
    reply.results.push_back(std::move(result));
    std::lock_guard lock(mutex_);
    script_.add(builderRule(statement, std::move(reply), "answer"));
    return *this;
}

ScriptedSqlClient& ScriptedSqlClient::count(const std::string& statement, std::int64_t rowsAffected)
{
    sqlscript::Answer reply;
    reply.rowCount = rowsAffected;
    std::lock_guard lock(mutex_);
    script_.add(builderRule(statement, std::move(reply), "count"));
    return *this;
}

ScriptedSqlClient& ScriptedSqlClient::fail(const std::string& statement, const std::string& message)
{
    sqlscript::Answer reply;
    // run throws this error as SqlError with the message, or as SqlConnectionError if its severity
    // reaches FatalSeverity.
    reply.error = sqlscript::ServerError{50000, 16, 1, message};
    std::lock_guard lock(mutex_);
    script_.add(builderRule(statement, std::move(reply), "fail"));
    return *this;
}

namespace {
constexpr int FatalSeverity = 20;
}  // namespace

ScriptedSqlClient& ScriptedSqlClient::stall(const std::string& statement, std::chrono::milliseconds delay)
{
    sqlscript::Answer reply;
    // Only delay is set, so a wait that ends without cancel or time-out succeeds with no results
    // and no row count, which open and execute report as -1.
    reply.delay = delay;
    std::lock_guard lock(mutex_);
    script_.add(builderRule(statement, std::move(reply), "stall"));
    return *this;
}

ScriptedSqlClient& ScriptedSqlClient::mapDisk(const std::string& serverFolder,
                                              const std::filesystem::path& localFolder)
{
    std::lock_guard lock(mutex_);
    script_.disk().add(serverFolder, localFolder);
    return *this;
}

SqlResult ScriptedSqlClient::open(const std::string& connectionString, const std::string& statement,
                                  const SqlOptions& options)
{
    const auto reply = run(connectionString, statement, options);
    // Only the first result set is returned; none gives an empty SqlResult, and a missing row
    // count becomes -1.
    SqlResult result = reply.results.empty() ? SqlResult{} : resultOf(reply.results.front());
    result.rowsAffected = reply.rowCount.value_or(-1);
    return result;
}

std::int64_t ScriptedSqlClient::execute(const std::string& connectionString, const std::string& statement,
                                        const SqlOptions& options)
{
    return run(connectionString, statement, options).rowCount.value_or(-1);
}

void ScriptedSqlClient::executeInTransaction(const std::string& connectionString,
                                             const std::vector<std::string>& statements, const SqlOptions& options)
{
    // A throw from run ends the loop: earlier statements stay recorded, later ones are never
    // recorded.
    for (const auto& statement : statements)
        run(connectionString, statement, options);
}

void ScriptedSqlClient::cancel()
{
    {
        std::lock_guard lock(mutex_);
        // A generation counter is used instead of a flag. Only statements already waiting see it
        // change; a statement that starts waiting later captures the new value and runs normally.
        ++cancelGeneration_;
    }
    cancelled_.notify_all();
}

std::vector<RecordedStatement> ScriptedSqlClient::recorded() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

std::vector<std::string> ScriptedSqlClient::statements() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& entry : recorded_)
        texts.push_back(entry.statement);
    return texts;
}

std::string& ScriptedSqlClient::currentDatabase(const std::string& connectionString)
{
    // try_emplace inserts only on a connection string's first use, so databaseOf runs once per
    // string; the returned reference lets run overwrite the entry.
    auto [entry, added] = databases_.try_emplace(connectionString);
    if (added)
        entry->second = databaseOf(connectionString);
    return entry->second;
}

sqlscript::Answer ScriptedSqlClient::run(const std::string& connectionString, const std::string& statement,
                                         const SqlOptions& options)
{
    std::unique_lock lock(mutex_);
    // Recorded before matching, so unscripted and failing statements appear in recorded() too.
    recorded_.push_back({connectionString, statement});
    const auto normalised = sqlscript::NormalisedStatement::from(statement);
    std::string& database = currentDatabase(connectionString);
    // The rule is matched against the database in force before this statement; its own use clauses
    // then switch it for later statements.
    const sqlscript::Rule* rule = script_.find(normalised, database);
    if (!normalised.databases.empty())
        database = normalised.databases.back();  // a use clause holds for the reused connection
    if (rule == nullptr) {
        // A statement of use clauses only, such as "use Sales", needs no rule and returns an empty
        // answer.
        if (normalised.body.empty() && !normalised.databases.empty())
            return {};
        ADD_FAILURE() << "Unscripted SQL statement on \"" << connectionString << "\" in database " << database
                      << ":\n" << statement;
        throw SqlError("No scripted answer for: " + normalised.body);
    }
    // A copy, so an error set from a disk effect below holds for this call only.
    sqlscript::Answer reply = rule->answer;
    if (reply.delay.count() > 0)
        waitOut(lock, reply.delay, options);
    // The disk effect runs after the delay and only when the rule has no error of its own; a
    // failure from apply becomes this statement's error.
    if (reply.effect && !reply.error)
        reply.error = script_.disk().apply(*reply.effect, normalised.body);
    // Severity 20 and above ends the connection on a real server: the connection failed.
    if (reply.error && reply.error->severity >= FatalSeverity)
        throw SqlConnectionError(reply.error->message);
    if (reply.error)
        throw SqlError(reply.error->message);
    return reply;
}

void ScriptedSqlClient::waitOut(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds delay,
                                const SqlOptions& options)
{
    // Captured under the lock before waiting; any later cancel() changes it.
    const std::uint64_t generation = cancelGeneration_;
    // A time-out of zero means none, as for ODBC.
    const bool timesOut = options.timeout.count() > 0 && options.timeout < delay;
    const auto wait = timesOut ? std::chrono::duration_cast<std::chrono::milliseconds>(options.timeout) : delay;
    // wait_for releases the mutex while waiting, so other threads can run statements and cancel()
    // can take the lock; the predicate ignores spurious wake-ups.
    const bool cancelled =
        cancelled_.wait_for(lock, wait, [&] { return cancelGeneration_ != generation; });
    if (cancelled)
        throw SqlCancelled("The statement was cancelled");
    if (timesOut)
        throw SqlCancelled("Query timeout expired");
}

}  // namespace zt::test
