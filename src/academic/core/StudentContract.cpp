/*
 * Reads contract-list rows into StudentContract values by column position. A second entry point
 * first checks the name of the first column, so a StudentID feed and a StudyContractID feed are
 * never mixed.
 */
#include "academic/core/StudentContract.h"

namespace zt {

std::vector<StudentContract> StudentContract::fromResult(const SqlResult& result)
{
    // Only the column count is checked. The first five columns are read by position whatever their
    // names, and any further columns are ignored.
    if (result.columns.size() < 5)
        throw SqlError("Список контрактов вернул столбцов: " + std::to_string(result.columns.size()) + ", ожидалось 5");
    std::vector<StudentContract> rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& row : result.rows)
        rows.push_back({row[0].text(), row[1].text(), row[2].text(), row[3].text(), row[4].text()});
    return rows;
}

const char* StudentContract::keyColumn(StudentFeedKey key)
{
    return key == StudentFeedKey::StudentID ? "StudentID" : "StudyContractID";
}

std::vector<StudentContract> StudentContract::fromResult(const SqlResult& result, StudentFeedKey key)
{
    const std::string expected = keyColumn(key);
    // With no columns at all, the message names an empty first column instead of indexing into the
    // empty list.
    if (result.columns.empty() || result.columnIndex(expected) != 0)
        throw SqlError("The student list's first column is \"" + (result.columns.empty() ? std::string() : result.columns[0]) +
                       "\", \"" + expected + "\" expected");
    return fromResult(result);
}

}  // namespace zt
