// Wall time of a group creation of individual plans over a slow link: 30 targets that have
// a plan, a source plan of 40 disciplines, replacing, through the product's ODBC adapter and
// the FreeTDS driver to the TDS stand-in, with tests/support/FaultProxy adding 20 ms to
// every reply. Each target is one batch of checks and one batch of writes inside its
// transaction. The reference, measured in the same run and alternating with it, is the
// same number of sequential round trips through the same proxy that sending every
// statement on its own would take (1 + 30 × 84 = 2,521): a one-row SELECT straight through
// unixODBC.
//
// Usage: bench_indplan [rounds, default 3] [delay ms, default 20]
// Prints each round and the medians; the last line is "ratio: <creation / reference>".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RawOdbcQuery.h"
#include "TemporaryFolder.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/GroupPlanRun.h"
#include "academic/core/IndPlanStatements.h"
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
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int Targets = 30;
constexpr int Disciplines = 40;
// What sending every statement on its own takes: the source's plan, then per target the
// plan test, one extraction and one insert per discipline, two deletes and the transport.
constexpr int OneByOne = 1 + Targets * (1 + 2 * Disciplines + 2 + 1);
constexpr const char* FloorStatement = "Select Value from dbInfo where [Key] = 'Version'";
const zt::StudentContract Source{"5000", "Источников", "Исток", "Истокович", "305-15-5000"};

json column(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

json intRows(const std::string& statement, const char* name, int value)
{
    return {{"sql", statement},
            {"results", {{{"columns", {column(name, "int")}}, {"rows", json::array({json::array({value})})}}}}};
}

std::string targetId(int i) { return std::to_string(6000 + i); }

std::filesystem::path writeScript(const std::filesystem::path& folder)
{
    json plan = json::array();
    for (int k = 0; k < Disciplines; ++k)
        plan.push_back(json::array({"Дисциплина " + std::to_string(k), 700 + k}));
    json rules = json::array({
        {{"sql", FloorStatement}, {"results", {{{"columns", {column("Value", "nvarchar")}}, {"rows", {{"3.6"}}}}}}},
        {{"sql", zt::AcademicStatements::individualPlan(Source.contractId)},
         {"results", {{{"columns", {column("Name", "nvarchar"), column("CurDiscipID", "int")}}, {"rows", plan}}}}},
    });
    for (int i = 0; i < Targets; ++i) {
        const std::string id = targetId(i);
        rules.push_back(intRows(zt::IndPlanStatements::existingPlan(id), "ContentID", 9001));
        for (int k = 0; k < Disciplines; ++k) {
            rules.push_back(intRows(zt::IndPlanStatements::extractionOf(id, std::to_string(700 + k)), "ID", 8000 + k));
            rules.push_back({{"sql", zt::IndPlanStatements::insertDiscipline(id, std::to_string(8000 + k))}, {"rowcount", 1}});
        }
        for (const auto& statement : {zt::IndPlanStatements::deleteDisciplines(id), zt::IndPlanStatements::deleteModules(id),
                                      zt::IndPlanStatements::transportEvent(id)})
            rules.push_back({{"sql", statement}, {"rowcount", 1}});
    }
    const auto file = folder / "bench_indplan.json";
    std::ofstream(file) << json{{"rules", rules}}.dump();
    return file;
}

// The ports the run needs besides SQL: "Да" to the question, "ОК" to the summary, and a
// failure dialog ends the benchmark, so a run that fails fast cannot pass for a fast run.
struct QuietPorts : zt::Dialogs, zt::Launcher, zt::SoundPlayer, zt::EventRecorder {
    int showDialog(const zt::DialogRequest& request) override
    {
        if (request.caption == "Ошибка")
            throw std::runtime_error("failure dialog: " + (request.lines.empty() ? std::string() : request.lines[0]));
        return 1;
    }
    bool openDocument(const std::string&) override { return true; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override { return true; }
    zt::ProgramRunResult runProgram(const zt::ProgramRun&) override { return {}; }
    void play(const std::string&) override {}
    void sendlog(const std::string&) override {}
};

using zt::bench::median;

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 3;
    const int delayMs = argc > 2 ? std::stoi(argv[2]) : 20;
    try {
        zt::bench::TemporaryFolder folder("zt-bench-indplan");
        zt::test::StandinProcess standin({writeScript(folder.path())});
        zt::test::FaultProxy proxy(standin.port());
        proxy.delayReplies(std::chrono::milliseconds(delayMs));
        const std::string server = "Data Source=127.0.0.1," + std::to_string(proxy.port()) + ";";

        zt::OdbcSqlClient adapter;
        zt::Settings settings;
        settings.showSqlQuery = false;
        zt::ConnectionProfile profile;
        profile.setAllDatabases(server + "User ID=bench;Password=bench;");
        zt::Session session;
        QuietPorts ports;
        zt::NullLogSink log;
        zt::SystemClock clock;
        zt::AppContext context{folder.path(), settings, profile, session, adapter, adapter, ports,
                               log,           clock,    ports,   ports,   ports};
        zt::NullProgress progress;
        zt::GroupIndPlan lists(context, log);
        zt::GroupPlanRun creation(context, log, progress, lists);
        std::vector<zt::PlanTarget> targets;
        for (int i = 0; i < Targets; ++i)
            targets.push_back({targetId(i), "Студентов Студент " + std::to_string(i)});
        const zt::PlanCopyRequest request{"БН-15-1", Source, targets, zt::ExistingPlans::Replace};
        auto runCreation = [&] {
            const zt::PlanCopyResult result = creation.run(request);
            if (result.created != Targets || result.anyFailed)
                throw std::runtime_error("created " + std::to_string(result.created) + " of " + std::to_string(Targets));
        };
        zt::bench::RawOdbcQuery raw(zt::AdoConnectionString("Provider=SQLOLEDB.1;User ID=u;Password=p;Initial "
                                                            "Catalog=dbIplanningF;" + server)
                                        .toOdbc());
        auto runReference = [&] {
            for (int i = 0; i < OneByOne; ++i)
                if (raw.rows(FloorStatement).size() != 1)
                    throw std::runtime_error("the reference statement returned no row");
        };
        runCreation();  // warm-up: connections
        const std::size_t sent = standin.requests().size();

        std::printf("bench_indplan: group creation for %d targets x %d disciplines through a proxy adding %d ms per "
                    "reply (%zu requests per run), against %d sequential round trips\n",
                    Targets, Disciplines, delayMs, sent, OneByOne);
        std::printf("%5s %12s %12s %8s\n", "round", "creation s", "reference s", "ratio");
        std::vector<double> creations, references, ratios;
        for (int round = 1; round <= rounds; ++round) {
            creations.push_back(secondsOf(runCreation));
            references.push_back(secondsOf(runReference));
            ratios.push_back(creations.back() / references.back());
            std::printf("%5d %12.3f %12.3f %8.3f\n", round, creations.back(), references.back(), ratios.back());
        }
        std::printf("%5s %12.3f %12.3f %8.3f\n", "median", median(creations), median(references), median(ratios));
        std::printf("ratio: %.3f\n", median(ratios));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_indplan: %s\n", error.what());
        return 1;
    }
    return 0;
}
