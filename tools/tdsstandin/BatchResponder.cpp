/*
 * Turns one SQL batch into the tokens the client receives. respond first matches the whole batch
 * against the script; failing that, a batch that splits into several statements goes piece by
 * piece through respondEach. respondOne writes a statement's use clauses, then its rule's answer
 * or an error, and reports delay, answered and failed; the database string passed by reference
 * follows every use clause written.
 */
#include "BatchResponder.h"

#include <stdexcept>

#include "ResultSetEncoder.h"
#include "TokenWriter.h"

namespace zt::tdsstandin {

namespace {

constexpr int kUnscriptedError = 50000;
constexpr std::uint16_t kSelectCommand = 0xC1;
// Longer bodies are quoted cut off with "...": a 2500-character body shows its first 2000
// characters.
constexpr std::size_t kLongestQuotedStatement = 2000;

void writeUseClauses(TokenWriter& out, const sqlscript::NormalisedStatement& statement, std::string& database)
{
    for (const auto& next : statement.databases) {
        // The env change needs the old name, so database is updated only afterwards: clauses for a
        // then b, starting from master, report master to a, then a to b, leaving b.
        out.envChange(envchange::kDatabase, next, database);
        out.info(5701, 2, 0, "Changed database context to '" + next + "'.");
        out.done(done::kFinal, 0, 0);
        database = next;
    }
}

void writeError(TokenWriter& out, const sqlscript::ServerError& error)
{
    out.error(error.number, error.state, error.severity, error.message);
    out.done(done::kError, 0, 0);
}

std::string unscriptedMessage(const sqlscript::NormalisedStatement& statement, const std::string& database)
{
    std::string quoted = statement.body.substr(0, kLongestQuotedStatement);
    if (quoted.size() < statement.body.size())
        quoted += "...";
    return "No scripted answer for: " + quoted + " (database " + database + ")";
}

void writeAnswer(TokenWriter& out, const sqlscript::Answer& answer)
{
    if (answer.error) {
        writeError(out, *answer.error);
        return;
    }
    for (const auto& result : answer.results) {
        writeResultSet(out, result);
        out.done(done::kCount, kSelectCommand, result.rows.size());
    }
    // A scripted row count adds one more count DONE; an answer with neither result sets nor a row
    // count still ends with a final DONE.
    if (answer.rowCount)
        out.done(done::kCount, 0, static_cast<std::uint64_t>(*answer.rowCount));
    else if (answer.results.empty())
        out.done(done::kFinal, 0, 0);
}

// A rule with a disk effect answers the effect's failure instead of its own answer.
sqlscript::Answer withDiskEffect(const sqlscript::Answer& answer, const sqlscript::DiskMap& disk,
                                 const std::string& body)
{
    sqlscript::Answer applied = answer;
    // A scripted error takes precedence, so the disk effect is applied only to otherwise
    // succeeding answers, and apply's result becomes the answer's error.
    if (answer.effect && !answer.error)
        applied.error = disk.apply(*answer.effect, body);
    return applied;
}

}  // namespace

BatchReply BatchResponder::respond(const std::string& text, std::string& database) const
{
    const auto statement = sqlscript::NormalisedStatement::from(text);
    // The whole batch is tried first so a rule for the complete text wins over per-statement
    // rules.
    if (!script_.find(statement, database)) {
        const std::vector<std::string> pieces = sqlscript::NormalisedStatement::splitBatch(text);
        if (pieces.size() > 1)
            return respondEach(pieces, database);
    }
    TokenWriter out;
    BatchReply reply = respondOne(out, statement, database);
    out.finish();
    reply.tokens = out.take();
    return reply;
}

// A batch of statements that no rule answers whole is answered statement by statement, as
// the server gives one result per statement. The first failing statement ends the batch.
BatchReply BatchResponder::respondEach(const std::vector<std::string>& pieces, std::string& database) const
{
    TokenWriter out;
    BatchReply reply;
    for (const auto& piece : pieces) {
        const BatchReply one = respondOne(out, sqlscript::NormalisedStatement::from(piece), database);
        reply.delay += one.delay;
        // One unmatched statement marks the whole batch unanswered; the delays of all answered
        // statements add up.
        reply.answered = reply.answered && one.answered;
        // Later statements are not answered and their use clauses leave database unchanged.
        if (one.failed)
            break;
    }
    out.finish();
    reply.tokens = out.take();
    return reply;
}

BatchReply BatchResponder::respondOne(TokenWriter& out, const sqlscript::NormalisedStatement& statement,
                                      std::string& database) const
{
    // Looked up before the use clauses run, so the rule is matched against the database the
    // connection had when this statement began.
    const sqlscript::Rule* rule = script_.find(statement, database);
    writeUseClauses(out, statement, database);
    BatchReply reply;
    if (rule) {
        reply.delay = rule->answer.delay;
        // The answer is written into its own writer and appended only when complete, so an
        // exception leaves no partial answer in out; the use clauses already written stay.
        TokenWriter answer;
        try {
            const sqlscript::Answer applied = withDiskEffect(rule->answer, script_.disk(), statement.body);
            writeAnswer(answer, applied);
            out.append(std::move(answer));
            reply.failed = applied.error.has_value();
        } catch (const std::invalid_argument& error) {
            writeError(out, {kUnscriptedError, 16, 1, rule->origin + ": " + error.what()});
            reply.failed = true;
        }
    } else if (statement.body.empty() && !statement.databases.empty()) {
        // A batch of use clauses only needs no script.
    } else {
        writeError(out, {kUnscriptedError, 16, 1, unscriptedMessage(statement, database)});
        reply.answered = false;
        reply.failed = true;
    }
    return reply;
}

std::vector<std::uint8_t> attentionAcknowledgement()
{
    TokenWriter out;
    out.done(done::kAttention, 0, 0);
    out.finish();
    return out.take();
}

}  // namespace zt::tdsstandin
