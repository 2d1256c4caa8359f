#pragma once
// Copies the rows of one Jet table, as the reader hands them over, into the table of the same
// name in the new local base: only the columns the program knows (the others are named in
// unknownColumns), each value converted by its column's kind — integers as numbers, yes/no
// as 0/1, moments and texts as they come — and NULL kept as NULL.

#include <functional>
#include <string>
#include <vector>

#include "dbservice/core/LocalBaseTables.h"
#include "platform/JetReader.h"
#include "platform/TableLoader.h"

namespace zt {

class JetTableCopy : public JetRowSink {
public:
    // onColumns is called once the columns are known, before any row is written (the table
    // is created then); onRow after each row (progress and Stop). Either may throw.
    JetTableCopy(const LocalTable& table, TableLoader& loader, std::function<void(const JetTableCopy&)> onColumns,
                 std::function<void()> onRow);

    void columns(const std::vector<std::string>& names) override;
    void row(JetRow& values) override;

    std::int64_t rows() const { return rows_; }
    bool columnsSeen() const { return columnsSeen_; }
    const std::vector<std::string>& unknownColumns() const { return unknownColumns_; }
    // Whether the Jet table has this column of the known table.
    bool has(const std::string& column) const;

    static LoadValue convert(LocalColumnKind kind, std::optional<std::string>& value);

private:
    const LocalTable& table_;
    TableLoader& loader_;
    std::function<void(const JetTableCopy&)> onColumns_;
    std::function<void()> onRow_;
    std::vector<const LocalColumn*> byPosition_;  // nullptr: a column that is not carried over
    std::vector<std::string> unknownColumns_;
    std::vector<LoadValue> values_;
    std::size_t width_ = 0;
    std::int64_t rows_ = 0;
    bool columnsSeen_ = false;
};

}  // namespace zt
