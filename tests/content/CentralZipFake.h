/*
 * Holds the ZIP, Filial rating and Messages tables as plain vectors and a map, and answers each
 * statement by matching its text against fixed strings and regular expressions once a required
 * leading database-switch line is removed. open, execute and executeInTransaction each take the
 * one mutex and pass every statement to run(). run() records the statement, consumes the first
 * queued failure whose pattern matches, and then applies the matching table change or query.
 * executeInTransaction snapshots the tables first and restores them if any statement throws, so a
 * failure injected mid-batch leaves no partial change. Tests read the results back through
 * statements() and rowsOf(), which copy under the same lock.
 */
#pragma once
// The central tables of the order exchange (ZIP, Filial, Messages and the exchanger's Info
// row) in memory, behind the SqlClient port, shared by the branches of a test. It
// interprets exactly the statements the order exchange sends and fails the test on any
// other. failOnce() makes the next statement matching a pattern fail, for database faults.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt::test {

// One ZIP table row. The defaulted == compares file, filial and status, so tests can compare row
// vectors directly. Rows inserted through run() always have a status from 1 to 4.
struct ZipRow {
    std::string file;
    int filial = 0;
    int status = 0;
    bool operator==(const ZipRow&) const = default;
};

// One row captured from an INSERT INTO Messages. date keeps the literal text that was sent, with
// its doubled quotes undone, not a parsed date.
struct SentMessage {
    int from = 0, to = 0;
    std::string header, text, date;
};

class CentralZipFake : public SqlClient {
public:
    // Returned in this order as the single Info row, matched position by position to the five
    // columns the query names. Changing one entry changes that column only.
    std::vector<std::string> info{"127.0.0.1", "filial", "demo", "Exchange", "21"};
    std::vector<ZipRow> zip;
    // run() increments through operator[], so an absent FilialID and an empty optional both start
    // from 0 and become 1.
    std::map<int, std::optional<int>> rating;  // Filial.ZipRating by FilialID
    std::vector<SentMessage> messages;

    // Queues a one-shot failure. The first later statement whose text (without the leading line)
    // has a regex_search match for pattern throws SqlError with message, and the entry is removed.
    // Patterns are regexes, so a literal parenthesis must be escaped.
    void failOnce(const std::string& pattern, const std::string& message = "Ошибка сервера")
    {
        std::lock_guard lock(mutex_);
        failures_.push_back({pattern, message});
    }
    // Returns a copy of every statement received so far, with its leading line kept. Statements
    // that failed or were unknown are included.
    std::vector<std::string> statements() const
    {
        std::lock_guard lock(mutex_);
        return statements_;
    }
    // Copies the rows whose file matches exactly (case-sensitive), in table order.
    std::vector<ZipRow> rowsOf(const std::string& file) const
    {
        std::lock_guard lock(mutex_);
        std::vector<ZipRow> rows;
        for (const auto& row : zip)
            if (row.file == file)
                rows.push_back(row);
        return rows;
    }

    SqlResult open(const std::string&, const std::string& statement, const SqlOptions& = {}) override
    {
        std::lock_guard lock(mutex_);
        return run(statement);
    }
    std::int64_t execute(const std::string&, const std::string& statement, const SqlOptions& = {}) override
    {
        std::lock_guard lock(mutex_);
        return run(statement).rowsAffected;
    }
    void executeInTransaction(const std::string&, const std::vector<std::string>& statements,
                              const SqlOptions& = {}) override
    {
        std::lock_guard lock(mutex_);
        // The snapshots are taken before any statement runs. If one throws (a queued failure or an
        // unknown statement), all three tables are put back and the error is rethrown, so earlier
        // statements of the batch leave no trace. statements_ is not restored, so the statements
        // up to the failing one stay recorded.
        const auto zipBefore = zip;
        const auto ratingBefore = rating;
        const auto messagesBefore = messages;
        try {
            for (const auto& statement : statements)
                run(statement);
        } catch (...) {
            zip = zipBefore;
            rating = ratingBefore;
            messages = messagesBefore;
            throw;
        }
    }
    void cancel() override {}

private:
    // Turns a SQL literal's doubled quotes back into single ones, e.g. it''s becomes it's. The
    // outer quotes are already excluded by the capture group.
    static std::string unquoted(const std::string& literal)
    {
        return std::regex_replace(literal, std::regex("''"), "'");
    }

    SqlResult rows(std::vector<std::string> columns, std::vector<SqlRow> values)
    {
        SqlResult result;
        result.columns = std::move(columns);
        result.rows = std::move(values);
        return result;
    }
    SqlResult affected(std::int64_t count)
    {
        SqlResult result;
        result.rowsAffected = count;
        return result;
    }
    template <class Match>
    std::int64_t erase(Match match)
    {
        // Returns how many rows the predicate removed, e.g. 3 rows with 2 matches leave 1, so the
        // result is 3 - 1 = 2.
        const auto before = zip.size();
        std::erase_if(zip, match);
        return static_cast<std::int64_t>(before - zip.size());
    }
    // True while any row of the file is at status 1 or 3. The conditional delete uses it to keep
    // every row of such a file, in place of its Not Exists subquery.
    bool wanted(const std::string& file) const
    {
        for (const auto& row : zip)
            if (row.file == file && (row.status == 1 || row.status == 3))
                return true;
        return false;
    }

    SqlResult run(const std::string& text)
    {
        // Recorded before the failure check, so a failing or unknown statement still shows in
        // statements().
        statements_.push_back(text);
        const std::string use = "use ZarvelToolKit\r\n";
        // Every statement must start with this line and CRLF. A missing one fails the test, but
        // the statement is still matched, unstripped.
        EXPECT_EQ(text.rfind(use, 0), 0u) << text;
        const std::string s = text.substr(text.rfind(use, 0) == 0 ? use.size() : 0);
        // Only the first matching entry is consumed. Two entries with the same pattern therefore
        // fail two successive matching statements.
        for (auto it = failures_.begin(); it != failures_.end(); ++it)
            if (std::regex_search(s, std::regex(it->first))) {
                const std::string message = it->second;
                failures_.erase(it);
                throw SqlError(message);
            }
        // Captures the body of a single-quoted SQL literal in which a quote appears only doubled,
        // e.g. 'it''s' captures it''s.
        const std::string lit = "'((?:[^']|'')*)'";
        std::smatch m;
        // Matched character for character, tab and spacing included, so any change to the sent
        // text falls through to the unknown-statement failure.
        if (s == "Select FTPTemp, FTPLogin,\tFTPPassword,FTPFolder,FTPPort from Info Where NameProgram like "
                 "'ZarvelToolKit'") {
            SqlRow row;
            for (const auto& v : info)
                row.emplace_back(v);
            return rows({"FTPTemp", "FTPLogin", "FTPPassword", "FTPFolder", "FTPPort"}, {row});
        }
        if (s == "Select ZIPFile, FilialID,\tZipStatusID from ZIP") {
            std::vector<SqlRow> all;
            for (const auto& r : zip)
                all.push_back({SqlValue(r.file), SqlValue(std::to_string(r.filial)), SqlValue(std::to_string(r.status))});
            return rows({"ZIPFile", "FilialID", "ZipStatusID"}, all);
        }
        // The double space before the FilialID number is part of the expected text. The delete is
        // limited to that one file and filial.
        if (std::regex_match(s, m, std::regex("Delete From ZIP Where \\(ZIPFile = " + lit + "\\) and \\(FilialID =  (\\d+)\\)"))) {
            const std::string file = unquoted(m[1]);
            const int filial = std::stoi(m[2]);
            return affected(erase([&](const ZipRow& r) { return r.file == file && r.filial == filial; }));
        }
        // Only statuses 1 to 4 and the exact CRLF and padding before VALUES are accepted. A
        // duplicate insert adds a second identical row.
        if (std::regex_match(s, m, std::regex("Insert Into ZIP \\(ZIPFile, FilialID, ZipStatusID\\)\r\nVALUES     \\(" + lit + ", (\\d+), ([1-4])\\)"))) {
            zip.push_back({unquoted(m[1]), std::stoi(m[2]), std::stoi(m[3])});
            return affected(1);
        }
        // Only rows still at status 2 move to 4. The count is of rows changed, so repeating the
        // update reports 0.
        if (std::regex_match(s, m, std::regex("Update ZIP Set ZipStatusID = 4 Where \\(ZIPFile = " + lit + "\\) and \\(FilialID =  (\\d+)\\) and \\(ZipStatusID = 2\\)"))) {
            std::int64_t count = 0;
            for (auto& r : zip)
                if (r.file == unquoted(m[1]) && r.filial == std::stoi(m[2]) && r.status == 2) {
                    r.status = 4;
                    ++count;
                }
            return affected(count);
        }
        // Removes the file's rows at every filial whose status is above 1, so status 1 rows stay.
        if (std::regex_match(s, m, std::regex("Delete From ZIP Where\\(ZIPStatusID > 1\\)  AND \\(ZIPFile = " + lit + "\\)"))) {
            const std::string file = unquoted(m[1]);
            return affected(erase([&](const ZipRow& r) { return r.file == file && r.status > 1; }));
        }
        if (std::regex_match(s, m, std::regex("Select FilialID From ZIP Where \\(ZIPFile = " + lit + "\\) and \\(ZipStatusID =  4\\)"))) {
            std::vector<SqlRow> found;
            for (const auto& r : zip)
                if (r.file == unquoted(m[1]) && r.status == 4)
                    found.push_back({SqlValue(std::to_string(r.filial))});
            return rows({"FilialID"}, found);
        }
        // Always reports 1 affected row, even for a FilialID with no rating entry yet.
        if (std::regex_match(s, m, std::regex("Update Filial Set ZipRating = ISNULL\\(ZipRating,0\\)\\+1 Where FilialID = (\\d+)"))) {
            auto& value = rating[std::stoi(m[1])];
            value = value.value_or(0) + 1;
            return affected(1);
        }
        // {22} matches the exact run of spaces before the column list. MessageType and
        // MessageStatus must both be 1.
        if (std::regex_match(s, m, std::regex("INSERT INTO Messages\r\n {22}\\(FilialFrom, FilialTo, MessageType, MessageHeader, MessageText, MessageStatus, DateSend\\)\r\nVALUES     \\((\\d+), (\\d+), 1, " + lit + ", " + lit + ",1," + lit + "\\)"))) {
            messages.push_back({std::stoi(m[1]), std::stoi(m[2]), unquoted(m[3]), unquoted(m[4]), unquoted(m[5])});
            return affected(1);
        }
        // Answered as a single unnamed column holding the count as text.
        if (std::regex_match(s, m, std::regex("Select Count\\(\\*\\) From ZIP Where \\(ZIPFile = " + lit + "\\) and \\(ZipStatusID In \\(1, 3\\)\\)"))) {
            std::int64_t count = 0;
            for (const auto& r : zip)
                count += r.file == unquoted(m[1]) && (r.status == 1 || r.status == 3);
            return rows({""}, {{SqlValue(std::to_string(count))}});
        }
        // The file's rows are removed only when none of them is at status 1 or 3. For example,
        // statuses {2, 4} are both removed, while {1, 4} leaves both rows and reports 0.
        if (std::regex_match(s, m, std::regex("Delete From ZIP Where \\(ZIPFile = " + lit + "\\) and Not Exists \\(Select \\* From ZIP Where \\(ZIPFile = " + lit + "\\) and \\(ZipStatusID In \\(1, 3\\)\\)\\)"))) {
            const std::string file = unquoted(m[1]);
            if (wanted(file))
                return affected(0);
            return affected(erase([&](const ZipRow& r) { return r.file == file; }));
        }
        // Any other text fails the test and throws, so inside executeInTransaction the whole batch
        // rolls back.
        ADD_FAILURE() << "statement the central fake does not know:\n" << text;
        throw SqlError("unknown statement");
    }

    // mutable so the const readers statements() and rowsOf() can lock it.
    mutable std::mutex mutex_;
    // Pending (pattern, message) pairs, tried in the order they were queued.
    std::vector<std::pair<std::string, std::string>> failures_;
    std::vector<std::string> statements_;
};

}  // namespace zt::test
