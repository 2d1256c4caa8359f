#pragma once
// JetReader through the mdbtools programs (Debian package mdbtools), each run with an
// argument list: mdb-tables for the user tables, mdb-count for the row count a table's
// definition records, mdb-export for the rows, streamed (a base may hold 100,000 rows).
// Separate programs rather than the library in the program's own process: the file comes
// from elsewhere, and a damaged one may crash the reader or make it end the process; here
// that ends only the reader, and the program reports it.

#include "platform/JetReader.h"
#include "platform/Launcher.h"

namespace zt::mdbtools {

class MdbToolsJetReader : public JetReader {
public:
    std::vector<std::string> tables(const std::filesystem::path& file, const Progress* progress) override;
    std::int64_t rowCount(const std::filesystem::path& file, const std::string& table,
                          const Progress* progress) override;
    std::string readTable(const std::filesystem::path& file, const std::string& table, JetRowSink& sink,
                          const Progress* progress) override;

    // The Russian sentence for a reader run that failed, from how it ended and what it said.
    static std::string reasonOf(const std::string& program, const ProgramRunResult& result);

private:
    std::string runToText(const std::string& program, std::vector<std::string> arguments, const Progress* progress);
};

}  // namespace zt::mdbtools
