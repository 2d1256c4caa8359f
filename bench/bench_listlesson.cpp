// Wall time of a debt report for a group of 30 students against the TDS stand-in, through
// the product's ODBC adapter and the FreeTDS driver: 1 statement for the group and 5 per
// contract with one marks database (individual plan, extract, re-credits, module marks,
// control-lesson marks), 151 in all, plus writing the 30 pages. The reference, measured
// in the same run and alternating with it, is 151 bare round trips of a one-row SELECT
// straight through unixODBC: the floor the protocol sets for that many statements.
//
// A third measurement sends the report's own 151 statement texts through the adapter
// one after another without the report around them, to tell the statements' share from
// the report's local work (matching the marks, composing and writing the pages).
//
// Two links: loopback straight to the stand-in, and a slow link through the fault proxy
// holding every reply for 20 ms, as a branch far from its server sees it. There the group's
// contracts gathered a few at a time beat the sequential floor.
//
// Usage: bench_listlesson [rounds, default 7] [reports per round, default 3]
//                         [slow-link rounds, default 3] [delay ms, default 20]
// Prints each round and the medians; "report/floor" is the ratio of wall times. The last
// line is the slow link's report/floor median: "ratio: <value>".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RawOdbcQuery.h"
#include "TemporaryFolder.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/ListLesson.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/odbc/AdoConnectionString.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int Students = 30;
constexpr int LessonsPerStudent = 24;
constexpr const char* Group = "БН-15-1";
constexpr const char* FloorStatement = "Select Value from dbInfo where [Key] = 'Version'";

json column(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

// Exact rules, as the demo's own statements are answered, so the stand-in spends no
// pattern matching on the long extract statement.
json rule(const std::string& statement, json columns, json rows)
{
    return {{"sql", statement}, {"results", {{{"columns", columns}, {"rows", rows}}}}};
}

zt::ListLessonOptions reportOptions()
{
    zt::ListLessonOptions options;
    options.filter.kinds = {{"Экзамен", "1", true}, {"Зачет", "2", true}, {"Тест", "3", true}};
    options.markBases = {"dbProgress"};
    return options;
}

json markRows(int count)
{
    json rows = json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(json::array({7000 + i * 2, 3 + i % 4, "П-305/15-" + std::to_string(i), "2015-01-28 00:00:00"}));
    return rows;
}

std::filesystem::path writeScript(const std::filesystem::path& folder)
{
    json students = json::array();
    for (int i = 0; i < Students; ++i)
        students.push_back(json::array({3000 + i, "Студентов", "Студент", "Студентович " + std::to_string(i), "305-15-" + std::to_string(i)}));
    json lessons = json::array();
    for (int i = 0; i < LessonsPerStudent; ++i)
        lessons.push_back(json::array({"09.03.03-15-09", i < 12 ? "2015-9" : "2016-2", "ДСЦ" + std::to_string(i / 4),
                           "Дисциплина " + std::to_string(i / 4), "Модуль " + std::to_string(i % 4), 1, "Экзамен",
                           "ТП-" + std::to_string(i), 5000 + i, 1 + i % 5, 600 + i / 4, 7000 + i}));
    const json marks = {column("LessonID", "int"), column("MarkKindID", "int"), column("DocNumber", "nvarchar"),
                        column("CreateDate", "datetime")};
    const json contractColumns = {column("StudyContractID", "int"), column("Surname", "nvarchar"),
                                  column("Name", "nvarchar"), column("SecName", "nvarchar"),
                                  column("ContractNumber", "nvarchar")};
    const json extractColumns = {column("Code", "nvarchar"), column("Season", "nvarchar"), column("Код", "nvarchar"),
                                 column("Дисциплина", "nvarchar"), column("НомМод", "nvarchar"),
                                 column("LessonNumber", "int"), column("ТипМодуля", "nvarchar"),
                                 column("TPCode", "nvarchar"), column("TPID", "int"), column("LessonSubkindID", "int"),
                                 column("ModDiscipID", "int"), column("LessonID", "int")};
    json rules = json::array({
        {{"sql", FloorStatement}, {"results", {{{"columns", {column("Value", "nvarchar")}}, {"rows", {{"3.6"}}}}}}},
        rule(zt::ListLessonStatements::groupStudents(Group), contractColumns, students),
    });
    const zt::ExtractFilter filter = reportOptions().filter;
    for (int i = 0; i < Students; ++i) {
        const std::string id = std::to_string(3000 + i);
        rules.push_back(rule(zt::AcademicStatements::individualPlan(id),
                             {column("Name", "nvarchar"), column("CurDiscipID", "int")},
                             json::array({json::array({"Дисциплина 0", 100}), json::array({"Дисциплина 1", 101})})));
        rules.push_back(rule(zt::ListLessonStatements::extract(id, filter), extractColumns, lessons));
        rules.push_back(rule(zt::ListLessonStatements::reCredits(id), marks, markRows(1)));
        rules.push_back(rule(zt::ListLessonStatements::moduleMarks("dbProgress", id), marks, markRows(8)));
        rules.push_back(rule(zt::ListLessonStatements::controlMarks("dbProgress", id), marks, markRows(2)));
    }
    const auto file = folder / "bench_listlesson.json";
    std::ofstream(file) << json{{"rules", rules}}.dump();
    return file;
}

// The ports the report needs besides SQL, doing nothing.
struct QuietPorts : zt::Dialogs, zt::Launcher, zt::SoundPlayer, zt::EventRecorder {
    int showDialog(const zt::DialogRequest& request) override
    {
        throw std::runtime_error("unexpected dialog: " + (request.lines.empty() ? std::string() : request.lines[0]));
    }
    bool openDocument(const std::string&) override { return true; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override { return true; }
    zt::ProgramRunResult runProgram(const zt::ProgramRun&) override { return {}; }
    void play(const std::string&) override {}
    void sendlog(const std::string&) override {}
};

// Counts the failure lines, so a report that fails fast cannot pass for a fast report.
class FailureCount : public zt::LogSink {
public:
    void addLine(const std::string& line) override
    {
        if (line == zt::ListLesson::FailedLine)
            ++failures;
    }
    int failures = 0;
};

using zt::bench::median;

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Medians {
    double report = 0, statements = 0, floor = 0, ratio = 0;
};

// The report, its statements alone and the floor, alternating, over the stand-in at `port`.
Medians measure(const char* link, const zt::test::StandinProcess& standin, std::uint16_t port, std::size_t parallel,
                int rounds, int repeats)
{
    zt::bench::TemporaryFolder folder("zt-bench-listlesson-pages");
    zt::OdbcSqlClient adapter;
    zt::Settings settings;
    settings.showSqlQuery = false;
    zt::ConnectionProfile profile;
    profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(port) + ";User ID=bench;Password=bench;");
    zt::Session session;
    session.programVersion = "bench";
    QuietPorts ports;
    zt::NullLogSink mainLog;
    zt::SystemClock clock;
    zt::AppContext context{folder.path(), settings, profile, session, adapter, adapter, ports,
                           mainLog,       clock,    ports,   ports,   ports};
    FailureCount log;
    zt::NullLogSink localBaseLog;
    zt::NullProgress progress;
    zt::ListLesson report(context, log, progress, localBaseLog);
    report.setParallelContracts(parallel);
    const zt::ListLessonOptions options = reportOptions();

    const std::string ado = "Provider=SQLOLEDB.1;User ID=u;Password=p;Initial Catalog=dbProgress;Data Source=127.0.0.1," +
                            std::to_string(port);
    zt::bench::RawOdbcQuery raw(zt::AdoConnectionString(ado).toOdbc());
    const int statements = 1 + Students * 5;
    auto runReport = [&] {
        const auto group = report.groupStudents(Group);
        if (group.size() != Students)
            throw std::runtime_error("the group has " + std::to_string(group.size()) + " students");
        report.build(options, zt::ListLesson::groupTargets(group), true);
    };
    auto runFloor = [&] {
        for (int i = 0; i < statements; ++i)
            if (raw.rows(FloorStatement).size() != 1)
                throw std::runtime_error("the floor statement returned no row");
    };
    const std::size_t batchesBefore = standin.batchTexts().size();
    runReport();  // warm-up: connections, caches
    std::vector<std::string> sent = standin.batchTexts();
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(batchesBefore));
    runFloor();
    const std::string branch = zt::ConnectionStrings::branch(profile, "ContingentF");
    auto runStatements = [&] {
        for (const auto& statement : sent)
            adapter.open(branch, statement);
    };
    runStatements();
    auto repeated = [repeats](const std::function<void()>& work) {
        return [repeats, &work] {
            for (int i = 0; i < repeats; ++i)
                work();
        };
    };

    std::printf("\n%s, %zu contract(s) at once: debt report for %d students (%zu statements), %d rounds of %d "
                "reports\n",
                link, parallel, Students, sent.size(), rounds, repeats);
    std::printf("%5s %10s %12s %10s %14s %18s\n", "round", "report s", "statements s", "floor s", "report/floor",
                "statements/floor");
    std::vector<double> reports, alone, floors, ratios, statementRatios;
    for (int round = 1; round <= rounds; ++round) {
        reports.push_back(secondsOf(repeated(runReport)));
        alone.push_back(secondsOf(repeated(runStatements)));
        floors.push_back(secondsOf(repeated(runFloor)));
        ratios.push_back(reports.back() / floors.back());
        statementRatios.push_back(alone.back() / floors.back());
        std::printf("%5d %10.3f %12.3f %10.3f %14.3f %18.3f\n", round, reports.back(), alone.back(), floors.back(),
                    ratios.back(), statementRatios.back());
    }
    std::printf("%5s %10.3f %12.3f %10.3f %14.3f %18.3f\n", "median", median(reports), median(alone), median(floors),
                median(ratios), median(statementRatios));
    if (log.failures > 0)
        throw std::runtime_error(std::to_string(log.failures) + " reports failed");
    return {median(reports) / repeats, median(alone) / repeats, median(floors) / repeats, median(ratios)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 7;
    const int repeats = argc > 2 ? std::stoi(argv[2]) : 3;
    const int slowRounds = argc > 3 ? std::stoi(argv[3]) : 3;
    const int delayMs = argc > 4 ? std::stoi(argv[4]) : 20;
    try {
        zt::bench::TemporaryFolder folder("zt-bench-listlesson");
        zt::test::StandinProcess standin({writeScript(folder.path())});
        std::printf("bench_listlesson: tds-standin on 127.0.0.1:%u, %zu contracts gathered at once\n", standin.port(),
                    zt::ListLesson::DefaultParallelContracts);

        const Medians loopback = measure("loopback", standin, standin.port(), 1, rounds, repeats);
        const double localPerPage = (loopback.report - loopback.statements) / Students;
        std::printf("loopback: local work per page %.2f ms (report %.1f ms - its statements one by one %.1f ms, "
                    "over %d pages)\n",
                    localPerPage * 1000, loopback.report * 1000, loopback.statements * 1000, Students);
        measure("loopback", standin, standin.port(), zt::ListLesson::DefaultParallelContracts, rounds, repeats);

        zt::test::FaultProxy proxy(standin.port());
        proxy.delayReplies(std::chrono::milliseconds(delayMs));
        char label[64];
        std::snprintf(label, sizeof label, "slow link (%d ms per reply)", delayMs);
        const Medians slow =
            measure(label, standin, proxy.port(), zt::ListLesson::DefaultParallelContracts, slowRounds, 1);
        std::printf("slow link: report %.3f s against %d sequential round trips %.3f s\n", slow.report,
                    1 + Students * 5, slow.floor);
        std::printf("ratio: %.3f\n", slow.ratio);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_listlesson: %s\n", error.what());
        return 1;
    }
    return 0;
}
