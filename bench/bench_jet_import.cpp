// The Jet import of a local base with 100,000 rows against mdb-export of the same tables to
// /dev/null, alternating runs. The import runs whole: the reader programs, the new SQLite
// file, the upgrade and the renames.
// Usage: bench_jet_import [rows of LocalLog, default 100000] [runs, default 5]
// Ends with "ratio: <median of import / export>" (goal: at most 1.5).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LocalBaseJet.h"
#include "TemporaryFolder.h"
#include "dbservice/core/JetImport.h"
#include "platform/mdbtools/MdbToolsJetReader.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "platform/sqlite/SqliteTableLoader.h"
#include "support/AppFixture.h"
#include "Median.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with its output thrown away; true when it succeeded.
bool runQuietly(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    // With `output`, the child's standard output goes into a pipe that the parent drains; without
    // it, the output goes to /dev/null.
    int pipeFds[2];
    if (output && ::pipe(pipeFds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        const int sink = output ? pipeFds[1] : ::open("/dev/null", O_WRONLY);
        ::dup2(sink, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // execvp searches PATH. If it fails, the child exits with 127 and the function returns
        // false.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (output) {
        ::close(pipeFds[1]);
        char buffer[4096];
        // All output is read before waitpid, so a child that fills the pipe buffer cannot block
        // forever while the parent waits for it.
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            output->append(buffer, static_cast<std::size_t>(got));
        ::close(pipeFds[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs one mdb-export per table, one after another, and times them together. -D and -T give dates
// and times the same pattern.
double timeExport(const fs::path& file, const std::vector<std::string>& tables)
{
    const std::string moment = "%Y.%m.%d %H:%M:%S";
    const auto start = Clock::now();
    for (const auto& table : tables)
        if (!runQuietly({"mdb-export", "-d", "\x1f", "-D", moment, "-T", moment, "-b", "strip", file.string(), table}))
            throw std::runtime_error("mdb-export failed on " + table);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fixture, the readers and the copy of the Jet file are set up before the clock starts. Only
// importAtStartup is timed.
double timeImport(const fs::path& jet, std::int64_t& rows)
{
    zt::test::AppFixture app;
    zt::SqliteSqlClient local(app.folder.path());
    app.useLocalSql(local);
    zt::mdbtools::MdbToolsJetReader reader;
    app.context.jetReader = &reader;
    // The factory makes a new SqliteTableLoader on each call.
    app.context.newTableLoader = [] {
        return std::unique_ptr<zt::TableLoader>(std::make_unique<zt::sqlite::SqliteTableLoader>());
    };
    // The file is copied into the fixture's folder under the name LocalBase.mdb.
    fs::copy_file(jet, app.folder / "LocalBase.mdb");
    zt::NullLogSink log;
    const auto start = Clock::now();
    const zt::JetStartupOutcome outcome = zt::JetImport::importAtStartup(app.context, log, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failed import throws with the outcome's reason and original text, ending the benchmark.
    if (!outcome.imported)
        throw std::runtime_error("import failed: " + outcome.reason + " / " + outcome.original);
    rows = 0;
    // Adds up the per-table row counts from the import summary. The total is only printed and is
    // not checked against the generated rows.
    for (const auto& table : outcome.summary.rows)
        rows += table.second;
    return seconds;
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const int logRows = argc > 1 ? std::stoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    zt::bench::TemporaryFolder folder("zt-bench-jet");
    const fs::path jet = folder.path() / "source.mdb";
    zt::jetgen::writeJetFile(jet, zt::jetgen::localBaseJet({false, logRows, 12}));
    std::string listed;
    // mdb-tables -1 prints one table name per line; empty lines are skipped below.
    if (!runQuietly({"mdb-tables", "-1", jet.string()}, &listed))
        throw std::runtime_error("mdb-tables failed");
    std::vector<std::string> tables;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            tables.push_back(line);
    std::printf("Jet file %.1f MiB, %zu tables\n", static_cast<double>(fs::file_size(jet)) / (1 << 20), tables.size());

    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // mdb-export always runs before the import within each run.
        const double exported = timeExport(jet, tables);
        std::int64_t rows = 0;
        const double imported = timeImport(jet, rows);
        // Above 1 means the import is slower. For example, an import of 3.0 s against 2.0 s of
        // exports gives 1.50.
        ratios.push_back(imported / exported);
        std::printf("run %d: %lld rows, import %.3f s, mdb-export %.3f s, ratio %.2f\n", run + 1,
                    static_cast<long long>(rows), imported, exported, imported / exported);
    }
    // The median of the per-run ratios, printed last in the "ratio: <value>" form.
    std::printf("ratio: %.2f\n", median(ratios));
    return 0;
}
