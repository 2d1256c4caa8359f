// SQL round trips per second through the product's ODBC adapter (OdbcSqlClient ->
// unixODBC -> FreeTDS) against the TDS stand-in on 127.0.0.1, for a one-row SELECT and a
// 1,000-row SELECT. The reference, measured in the same run and alternating with the
// adapter, is the same statement sent straight through unixODBC on one statement handle.
//
// Usage: bench_sql [seconds per measurement, default 1] [rounds, default 5]
// Prints each round and the medians; "adapter/raw" is the ratio of round trips per second
// (1.0 = as fast as raw ODBC).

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
#include "platform/odbc/AdoConnectionString.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Database = "dbProgressRegister";
constexpr std::size_t LargeRowCount = 1000;

struct Case {
    const char* title;
    std::string statement;
    std::size_t rowCount;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"small SELECT (1 row)", "Select Value from dbInfo where [Key] = 'Version'", 1},
        {"1,000-row SELECT", "Select LessonID, Name, CreateDate, Rating, Passed from Lesson", LargeRowCount},
    };
    return all;
}

nlohmann::json column(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

// The script: the small answer and 1,000 lessons with a Cyrillic name, a date, a float and a bit.
std::filesystem::path writeScript(const std::filesystem::path& folder)
{
    nlohmann::json small = {{"sql", cases()[0].statement},
                            {"results", {{{"columns", {column("Value", "nvarchar")}}, {"rows", {{"3.6"}}}}}}};
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < LargeRowCount; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2015-%02zu-%02zu 10:%02zu:00", 1 + i % 12, 1 + i % 28, i % 60);
        rows.push_back({7000 + i, "Занятие № " + std::to_string(i + 1) + ". Экономическая теория", date,
                        static_cast<double>(i % 50) / 10.0, i % 3 != 0});
    }
    nlohmann::json large = {
        {"sql", cases()[1].statement},
        {"results",
         {{{"columns", {column("LessonID", "int"), column("Name", "nvarchar"), column("CreateDate", "datetime"),
                        column("Rating", "float"), column("Passed", "bit")}},
           {"rows", rows}}}}};
    const auto file = folder / "bench_sql.json";
    std::ofstream(file) << nlohmann::json{{"rules", {small, large}}}.dump();
    return file;
}

// Runs the statement again and again for about `seconds`; returns round trips per second.
double roundTripsPerSecond(const std::function<std::size_t()>& roundTrip, std::size_t expectedRows, double seconds)
{
    std::size_t count = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    auto now = start;
    do {
        if (roundTrip() != expectedRows)
            throw std::runtime_error("a round trip returned the wrong number of rows");
        ++count;
        now = Clock::now();
    } while (now < end);
    return static_cast<double>(count) / std::chrono::duration<double>(now - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::stod(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
    try {
        zt::bench::TemporaryFolder folder("zt-bench-sql");
        zt::test::StandinProcess standin({writeScript(folder.path())});
        const std::string ado = standin.adoConnectionString(Database);
        zt::OdbcSqlClient adapter;
        zt::bench::RawOdbcQuery raw(zt::AdoConnectionString(ado).toOdbc());

        std::printf("bench_sql: round trips per second, FreeTDS driver -> tds-standin on 127.0.0.1:%u, "
                    "%.1f s per measurement, %d rounds\n",
                    standin.port(), seconds, rounds);
        std::printf("%-22s %5s %12s %12s %12s\n", "statement", "round", "adapter/s", "raw ODBC/s", "adapter/raw");
        double worst = 0;
        for (const Case& c : cases()) {
            auto throughAdapter = [&] { return adapter.open(ado, c.statement).rows.size(); };
            auto throughRaw = [&] { return raw.rows(c.statement).size(); };
            roundTripsPerSecond(throughAdapter, c.rowCount, seconds / 4);  // warm-up: connection, caches
            roundTripsPerSecond(throughRaw, c.rowCount, seconds / 4);
            std::vector<double> adapterRates, rawRates, ratios;
            for (int round = 1; round <= rounds; ++round) {
                adapterRates.push_back(roundTripsPerSecond(throughAdapter, c.rowCount, seconds));
                rawRates.push_back(roundTripsPerSecond(throughRaw, c.rowCount, seconds));
                ratios.push_back(adapterRates.back() / rawRates.back());
                std::printf("%-22s %5d %12.0f %12.0f %12.3f\n", c.title, round, adapterRates.back(), rawRates.back(),
                            ratios.back());
            }
            std::printf("%-22s %5s %12.0f %12.0f %12.3f\n\n", c.title, "median", median(adapterRates),
                        median(rawRates), median(ratios));
            worst = worst == 0 ? median(ratios) : std::min(worst, median(ratios));
        }
        std::printf("ratio: %.3f\n", worst);  // the lower of the statements' throughput ratios adapter / raw
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_sql: %s\n", error.what());
        return 1;
    }
    return 0;
}
