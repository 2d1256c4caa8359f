// Fill time of the transport log grid with 100,000 events: the rows as the server returns
// them are turned into cell texts, put into the grid's model and the window is painted
// once. Reference in the same run: the same rows put into a QTableWidget, one item per
// cell, and painted. Alternating runs; prints each run and the medians.
// Usage: bench_grid [rows, default 100000] [runs, default 5]   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dbservice/core/TransportLog.h"
#include "widgets/TextGrid.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds `count` rows in the six columns the server returns. The values cycle so that the texts
// vary: minute i % 60, type i % 3, record count i % 97. main builds this once and both timed paths
// read it.
zt::SqlResult serverRows(int count)
{
    zt::SqlResult result{{"EventTime", "EventType", "Caption", "Message", "FilialID", "AppName"}, {}};
    result.rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.rows.push_back({zt::SqlValue("2024-03-05 10:" + std::to_string(i % 60) + ":00"),
                               zt::SqlValue(std::to_string(i % 3)), zt::SqlValue("Приём пакета " + std::to_string(i)),
                               zt::SqlValue("Пакет принят и разобран, записей: " + std::to_string(i % 97)),
                               zt::SqlValue("305"), zt::SqlValue("Transport")});
    return result;
}

// The grid is created, sized and shown before the clock starts, so window creation is not timed.
// The timed part is the conversion through TransportLog::fromResult, the headers, setRows and one
// paint.
double ours(const zt::SqlResult& result)
{
    zt::TextGrid grid;
    grid.resize(1000, 600);
    grid.show();
    const auto start = Clock::now();
    std::vector<zt::TextTableModel::Row> rows;
    rows.reserve(result.rows.size());
    for (zt::TransportLogRow& row : zt::TransportLog::fromResult(result))
        rows.emplace_back(std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
    QStringList headers;
    for (const auto& column : zt::TransportLog::Columns)
        headers << QString::fromUtf8(column.caption);
    grid.table().setHeaders(headers);
    grid.table().setRows(std::move(rows));
    // grab renders the widget, so the time includes one paint and not only filling the model.
    grid.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The reference puts each server text into the table unconverted, as one QTableWidgetItem per
// cell; 100,000 rows make 600,000 items.
double reference(const zt::SqlResult& result)
{
    QTableWidget grid;
    grid.resize(1000, 600);
    grid.show();
    const auto start = Clock::now();
    // The fixed 6 matches the six columns serverRows builds; the inner loop indexes each row up to
    // 5.
    grid.setColumnCount(6);
    grid.setRowCount(static_cast<int>(result.rows.size()));
    for (std::size_t r = 0; r < result.rows.size(); ++r)
        for (int c = 0; c < 6; ++c)
            grid.setItem(static_cast<int>(r), c,
                         new QTableWidgetItem(QString::fromStdString(result.rows[r][static_cast<std::size_t>(c)].text())));
    grid.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char* argv[])
{
    // Chooses offscreen only when QT_QPA_PLATFORM is unset or empty, and does so before
    // QApplication is constructed, since the platform is picked at construction.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // atoi yields 0 for text that is not a number, and max turns that into 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const zt::SqlResult result = serverRows(count);
    std::vector<double> ourTimes, referenceTimes;
    for (int run = 0; run < runs; ++run) {
        // Our grid always runs before the QTableWidget within each run.
        ourTimes.push_back(ours(result));
        referenceTimes.push_back(reference(result));
        std::printf("run %d: grid %.1f ms, QTableWidget %.1f ms\n", run + 1, ourTimes.back(), referenceTimes.back());
    }
    const double mine = median(ourTimes), theirs = median(referenceTimes);
    std::printf("%d rows: grid fill median %.1f ms, QTableWidget median %.1f ms, ratio grid / QTableWidget %.3f\n",
                count, mine, theirs, mine / theirs);
    std::printf("ratio: %.3f\n", mine / theirs);
    return 0;
}
