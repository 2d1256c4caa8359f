// Wall time of a debt report for a group of 30 students against the TDS stand-in, through
// the product's ODBC adapter and the FreeTDS driver: 1 statement for the group and 5 per
// contract with one marks database (individual plan, extract, re-credits, module marks,
// control-lesson marks), 151 in all, plus writing the 30 pages. The reference, measured
// in the same run and alternating with it, is 151 bare round trips of a one-row SELECT
// straight through unixODBC: the floor the protocol sets for that many statements.
//
// Usage: bench_listlesson [rounds, default 5]
// Prints each round and the medians; "report/floor" is the ratio of wall times.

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
#include "academic/core/ListLesson.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/odbc/AdoConnectionString.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int Students = 30;
constexpr int LessonsPerStudent = 24;
constexpr const char* Group = "БН-15-1";
constexpr const char* FloorStatement = "Select Value from dbInfo where [Key] = 'Version'";

json column(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

json rule(const std::string& pattern, const char* database, json columns, json rows)
{
    return {{"regex", pattern}, {"database", database}, {"results", {{{"columns", columns}, {"rows", rows}}}}};
}

json markRows(int count)
{
    json rows = json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({7000 + i * 2, 3 + i % 4, "П-305/15-" + std::to_string(i), "2015-01-28 00:00:00"});
    return rows;
}

std::filesystem::path writeScript(const std::filesystem::path& folder)
{
    json students = json::array();
    for (int i = 0; i < Students; ++i)
        students.push_back({3000 + i, "Студентов", "Студент", "Студентович " + std::to_string(i), "305-15-" + std::to_string(i)});
    json lessons = json::array();
    for (int i = 0; i < LessonsPerStudent; ++i)
        lessons.push_back({"09.03.03-15-09", i < 12 ? "2015-9" : "2016-2", "ДСЦ" + std::to_string(i / 4),
                           "Дисциплина " + std::to_string(i / 4), "Модуль " + std::to_string(i % 4), 1, "Экзамен",
                           "ТП-" + std::to_string(i), 5000 + i, 1 + i % 5, 600 + i / 4, 7000 + i});
    const json marks = {column("LessonID", "int"), column("MarkKindID", "int"), column("DocNumber", "nvarchar"),
                        column("CreateDate", "datetime")};
    json rules = json::array({
        {{"sql", FloorStatement}, {"results", {{{"columns", {column("Value", "nvarchar")}}, {"rows", {{"3.6"}}}}}}},
        rule(R"(SELECT     StudyContract\.StudyContractID[\s\S]*StudyGroup = '[^']*'[\s\S]*)", "dbProgressRegister",
             {column("StudyContractID", "int"), column("Surname", "nvarchar"), column("Name", "nvarchar"),
              column("SecName", "nvarchar"), column("ContractNumber", "nvarchar")},
             students),
        rule(R"(SELECT     dbDictionary\.dbo\.edu_CurDiscip\.Name[\s\S]*)", "dbIplanningF",
             {column("Name", "nvarchar"), column("CurDiscipID", "int")}, {{"Дисциплина 0", 100}, {"Дисциплина 1", 101}}),
        rule(R"(SELECT     dbCurriculum\.dbo\.VersionBySeason\.Code[\s\S]*)", "dbExtraction",
             {column("Code", "nvarchar"), column("Season", "nvarchar"), column("Код", "nvarchar"),
              column("Дисциплина", "nvarchar"), column("НомМод", "nvarchar"), column("LessonNumber", "int"),
              column("ТипМодуля", "nvarchar"), column("TPCode", "nvarchar"), column("TPID", "int"),
              column("LessonSubkindID", "int"), column("ModDiscipID", "int"), column("LessonID", "int")},
             lessons),
        rule(R"(SELECT  Reckon\.LessonID[\s\S]*)", "dbProgress", marks, markRows(1)),
        rule(R"(SELECT     ModMark\.LessonID[\s\S]*)", "dbProgress", marks, markRows(8)),
        rule(R"(SELECT     CurrMark\.LessonID[\s\S]*)", "dbProgress", marks, markRows(2)),
    });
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 5;
    try {
        zt::bench::TemporaryFolder folder("zt-bench-listlesson");
        zt::test::StandinProcess standin({writeScript(folder.path())});
        zt::OdbcSqlClient adapter;
        zt::Settings settings;
        settings.showSqlQuery = false;
        zt::ConnectionProfile profile;
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=bench;Password=bench;");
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
        zt::ListLessonOptions options;
        options.filter.kinds = {{"Экзамен", "1", true}, {"Зачет", "2", true}, {"Тест", "3", true}};
        options.markBases = {"dbProgress"};

        zt::bench::RawOdbcQuery raw(zt::AdoConnectionString(standin.adoConnectionString("dbProgress")).toOdbc());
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
        runReport();  // warm-up: connections, caches
        runFloor();
        const std::size_t batchesPerReport = standin.batchTexts().size() - static_cast<std::size_t>(statements);

        std::printf("bench_listlesson: debt report for %d students (%zu statements) against tds-standin on "
                    "127.0.0.1:%u, %d rounds\n",
                    Students, batchesPerReport, standin.port(), rounds);
        std::printf("%5s %12s %12s %14s\n", "round", "report s", "floor s", "report/floor");
        std::vector<double> reports, floors, ratios;
        for (int round = 1; round <= rounds; ++round) {
            reports.push_back(secondsOf(runReport));
            floors.push_back(secondsOf(runFloor));
            ratios.push_back(reports.back() / floors.back());
            std::printf("%5d %12.3f %12.3f %14.3f\n", round, reports.back(), floors.back(), ratios.back());
        }
        std::printf("%5s %12.3f %12.3f %14.3f\n", "median", median(reports), median(floors), median(ratios));
        if (log.failures > 0)
            throw std::runtime_error(std::to_string(log.failures) + " reports failed");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_listlesson: %s\n", error.what());
        return 1;
    }
    return 0;
}
