#pragma once
// Port to filling a new database file fast: one transaction, one prepared INSERT per table,
// values bound to it (never written into the statement text). For building a file under a
// temporary name that is put in place only when complete.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zt {

using LoadValue = std::variant<std::monostate, std::int64_t, double, std::string>;

class TableLoader {
public:
    virtual ~TableLoader() = default;
    // Creates the file, which must not exist yet, and begins the transaction. Throws SqlError.
    virtual void create(const std::filesystem::path& file) = 0;
    // A statement of its own (CREATE TABLE...). Throws SqlError.
    virtual void execute(const std::string& statement) = 0;
    // "INSERT INTO T (A, B) VALUES (?, ?)": the rows that follow go there. Throws SqlError.
    virtual void prepare(const std::string& insertStatement) = 0;
    // The values need to live only until the call returns.
    virtual void insert(const std::vector<LoadValue>& values) = 0;
    // Commits and closes the file. Throws SqlError.
    virtual void commit() = 0;
};

}  // namespace zt
