#pragma once
// The central table News for the collection tests: it answers the collection's two
// statements from rows kept in memory, so collecting a page twice can be checked against
// what the first run stored. Any other statement fails the test.

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt::test {

// One stored row as the insert put it, with doubled quotes already undone; the defaulted equality
// lets tests compare whole row lists with EXPECT_EQ.
struct StoredNews {
    std::string text, date;
    int source = 0;
    bool operator==(const StoredNews&) const = default;
};

class NewsTable : public SqlClient {
public:
    // Returns the NewsText of every kept row whose date equals the one captured from the query, so
    // a run can skip texts it stored before.
    SqlResult open(const std::string&, const std::string& statement, const SqlOptions& = {}) override
    {
        // The query must match exactly, including the two blanks before the equals sign; group 1
        // captures the quoted date.
        static const std::regex select(R"(use ZarvelToolKit\r\nSelect NewsText from News\r\nWhere \(NewsDate  = '([^']*)'\))");
        std::smatch found;
        if (!std::regex_match(statement, found, select)) {
            ADD_FAILURE() << "unexpected statement: " << statement;
            throw SqlError("unexpected statement");
        }
        // Every access to rows_ is made while holding mutex_, including the copy handed out by
        // rows().
        std::lock_guard lock(mutex_);
        SqlResult result{{"NewsText"}, {}};
        for (const StoredNews& row : rows_)
            if (row.date == found[1].str())
                result.rows.push_back({SqlValue(row.text)});
        return result;
    }

    // Works from the end of the statement. Example: "...VALUES  ('it''s', '2024-03-05',2)" gives
    // the text "it''s", which becomes "it's", then the date "2024-03-05" between dateAt+4 and
    // sourceAt, then source 2 between sourceAt+2 and the closing bracket. Because both searches
    // use rfind, a text that itself contains "', '" still parses.
    std::int64_t execute(const std::string&, const std::string& statement, const SqlOptions& = {}) override
    {
        const std::string head = "use ZarvelToolKit \r\nINSERT INTO News (NewsText, NewsDate, SourceNews) \r\nVALUES  ('";
        const std::size_t dateAt = statement.rfind("', '");
        const std::size_t sourceAt = statement.rfind("',");
        if (statement.rfind(head, 0) != 0 || dateAt == std::string::npos || sourceAt <= dateAt ||
            statement.back() != ')') {
            ADD_FAILURE() << "unexpected statement: " << statement;
            throw SqlError("unexpected statement");
        }
        StoredNews row{unquoted(statement.substr(head.size(), dateAt - head.size())),
                       statement.substr(dateAt + 4, sourceAt - dateAt - 4),
                       std::stoi(statement.substr(sourceAt + 2, statement.size() - sourceAt - 3))};
        std::lock_guard lock(mutex_);
        // The check runs on the unquoted text and throws before push_back, so a failing insert
        // leaves no row behind.
        if (!failingText.empty() && row.text.find(failingText) != std::string::npos)
            throw SqlError("String or binary data would be truncated.");
        rows_.push_back(std::move(row));
        return 1;
    }

    // Only records a failure and does not throw, so the caller carries on.
    void executeInTransaction(const std::string&, const std::vector<std::string>&, const SqlOptions& = {}) override
    {
        ADD_FAILURE() << "no transaction expected";
    }
    void cancel() override {}

    std::vector<StoredNews> rows() const
    {
        std::lock_guard lock(mutex_);
        return rows_;
    }

    std::string failingText;  // an insert of a text containing this fails

private:
    // Collapses each doubled quote into one. The search resumes one place after the erase, so
    // "''''" becomes "''" and not "'".
    static std::string unquoted(std::string text)
    {
        for (std::size_t at = text.find("''"); at != std::string::npos; at = text.find("''", at + 1))
            text.erase(at, 1);
        return text;
    }

    // Mutable so that the const rows() can lock it.
    mutable std::mutex mutex_;
    std::vector<StoredNews> rows_;
};

}  // namespace zt::test
