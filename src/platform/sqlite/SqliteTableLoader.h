#pragma once
// TableLoader on a new SQLite file: no journal and no syncing while it is filled (the file is
// still under its temporary name, thrown away on any failure), one transaction, and the
// file synced to the disk once it is complete.

#include "platform/TableLoader.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zt::sqlite {

class SqliteTableLoader : public TableLoader {
public:
    SqliteTableLoader() = default;
    ~SqliteTableLoader() override;
    SqliteTableLoader(const SqliteTableLoader&) = delete;
    SqliteTableLoader& operator=(const SqliteTableLoader&) = delete;

    void create(const std::filesystem::path& file) override;
    void execute(const std::string& statement) override;
    void prepare(const std::string& insertStatement) override;
    void insert(const std::vector<LoadValue>& values) override;
    void commit() override;

private:
    [[noreturn]] void fail(const std::string& doing);
    void finalize();
    void close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

}  // namespace zt::sqlite
