// Bulk reader creation of the digital library: 10,000 students against 10,000 readers, one
// pass with a hash set of the readers' names (the module's way), against the reference of
// comparing every student with every reader name (a nested loop), alternating runs. The
// server is an in-process stand-in that answers the reader names and counts the inserts,
// so the figures are the module's own work, not round trips.
// Usage: bench_library [students, default 10000] [readers, default 10000] [runs, default 5]
// Half of the students are readers already (their names in other letter case).
// Prints each run and the median ratio nested / hash set.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "content/core/Library.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/SqlClient.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

class ReadersServer : public zt::SqlClient {
public:
    explicit ReadersServer(std::vector<std::string> names) : names_(std::move(names)) {}
    zt::SqlResult open(const std::string&, const std::string&, const zt::SqlOptions&) override
    {
        zt::SqlResult result;
        result.columns = {"ИмяЧитателя"};
        for (const auto& name : names_)
            result.rows.push_back({zt::SqlValue(name)});
        return result;
    }
    std::int64_t execute(const std::string&, const std::string&, const zt::SqlOptions&) override
    {
        ++inserts;
        return 1;
    }
    void executeInTransaction(const std::string&, const std::vector<std::string>&, const zt::SqlOptions&) override {}
    void cancel() override {}
    std::atomic<std::int64_t> inserts{0};

private:
    std::vector<std::string> names_;
};

struct Quiet : zt::Dialogs, zt::LogSink, zt::EventRecorder, zt::Launcher, zt::SoundPlayer, zt::Clock {
    int showDialog(const zt::DialogRequest&) override { return 1; }
    void addLine(const std::string&) override {}
    void sendlog(const std::string&) override {}
    bool openDocument(const std::string&) override { return true; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override { return true; }
    zt::ProgramRunResult runProgram(const zt::ProgramRun&) override { return {}; }
    void play(const std::string&) override {}
    zt::LocalDateTime now() const override { return {}; }
};

std::string name(int i) { return "Студентов" + std::to_string(i) + " Иван Петрович"; }

using zt::bench::median;

// The reference: each student against every reader name until one matches.
std::int64_t nestedMissing(const std::vector<zt::StudentContract>& students, const std::vector<std::string>& readers)
{
    std::vector<std::string> folded;
    for (const auto& reader : readers)
        folded.push_back(zt::Utf8::foldCase(reader));
    std::int64_t missing = 0;
    for (const auto& student : students) {
        const std::string wanted = zt::Utf8::foldCase(student.fullName());
        if (std::find(folded.begin(), folded.end(), wanted) == folded.end()) {
            ++missing;
            folded.push_back(wanted);
        }
    }
    return missing;
}

}  // namespace

int main(int argc, char** argv)
{
    const int studentCount = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int readerCount = argc > 2 ? std::stoi(argv[2]) : 10000;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;

    std::vector<std::string> readers;
    for (int i = 0; i < readerCount; ++i)
        readers.push_back(zt::Utf8::foldCase(name(i * 2)));  // every second student, in small letters
    std::vector<zt::StudentContract> students;
    for (int i = 0; i < studentCount; ++i) {
        const std::string full = name(i);
        const auto blank = full.find(' ');
        students.push_back({std::to_string(i), full.substr(0, blank), "Иван", "Петрович", "305-" + std::to_string(i)});
    }

    std::vector<double> ours, nested, ratios;
    for (int run = 0; run < runs; ++run) {
        zt::Settings settings;
        settings.showSqlQuery = false;
        zt::ConnectionProfile profile;
        zt::Session session;
        ReadersServer server(readers);
        Quiet quiet;
        zt::NullProgress progress;
        zt::AppContext context{"/tmp", settings, profile, session, server, server, quiet, quiet, quiet, quiet, quiet, quiet};
        zt::Library library(context, quiet, progress);

        auto start = Clock::now();
        const zt::BulkReaders result = library.addMissingReaders(students);
        const double a = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        const std::int64_t reference = nestedMissing(students, readers);
        const double b = std::chrono::duration<double>(Clock::now() - start).count();
        if (result.added != reference || server.inserts != reference) {
            std::fprintf(stderr, "the two passes disagree: %lld and %lld\n", static_cast<long long>(result.added),
                         static_cast<long long>(reference));
            return 1;
        }
        ours.push_back(a);
        nested.push_back(b);
        ratios.push_back(b / a);
        std::printf("run %d: hash set %.1f ms, nested %.1f ms, %lld readers added\n", run + 1, a * 1000, b * 1000,
                    static_cast<long long>(result.added));
    }
    std::printf("%d students, %d readers\n", studentCount, readerCount);
    std::printf("median hash set %.1f ms, median nested %.1f ms, median ratio nested / hash set %.1f\n",
                median(ours) * 1000, median(nested) * 1000, median(ratios));
    std::printf("ratio: %.3f\n", median(ours) / median(nested));  // the module's hash set against nested loops
    return 0;
}
