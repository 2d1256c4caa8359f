// Fill time of the testing-session grid of "Просмотр оценок в ZADUZU" with 20,000 sessions
// of all contracts, as the UI thread spends it: the viewer's grid gets its columns (with the
// window's widths, fitted to the rows on screen) and the rows, and is painted once.
// Reference in the same run: the same rows' raw texts put into a plain table model on a plain
// view, and painted. The rows are prepared for the grid (dates as 22.12.2014, identifiers in
// braces) on the worker thread, as the window does; that time is printed beside, outside the
// ratio. Alternating runs; prints each run and the medians, then the ratio.
// Usage: bench_sessions [rows, default 20000] [runs, default 9]   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "academic/core/TestingSessions.h"
#include "academic/ui/MarkViewerParts.h"
#include "widgets/TextGrid.h"
#include "widgets/TextTableModel.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string two(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

zt::SqlResult serverRows(int count)
{
    zt::SqlResult result{{"Статус", "Код предмета", "Название предмета", "Процентов", "Оценка", "Начато", "Закончено",
                          "StudySessionID", "ProtocolID", "Hash"},
                         {}};
    result.rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string day = "2015-" + two(1 + i % 12) + "-" + two(1 + i % 28) + " ";
        const std::string id = "6E1F0A9C-5A3E-4C1B-9D2F-" + std::string(12 - std::to_string(i).size(), '0') + std::to_string(i);
        result.rows.push_back({zt::SqlValue(i % 9 ? "Закрыта" : "Прервана"), zt::SqlValue("ИНФ-ТТ-" + std::to_string(i % 97)),
                               zt::SqlValue("Информатика. Тест " + std::to_string(i % 13)), zt::SqlValue(std::to_string(i % 101)),
                               zt::SqlValue(i % 5 ? "4 (хор.)" : "2 (неуд.)"), zt::SqlValue(day + "09:" + two(i % 60) + ":00"),
                               zt::SqlValue(day + "10:" + two(i % 60) + ":13"), zt::SqlValue(id),
                               i % 3 ? zt::SqlValue("7B2C4D10-" + std::to_string(i)) : zt::SqlValue::null(),
                               zt::SqlValue("A1B2C3D4E5F6" + std::to_string(i))});
    }
    return result;
}

using Rows = std::vector<zt::TextTableModel::Row>;

// The worker's part: the server's rows as the grid shows them (not on the UI thread).
double convert(const zt::SqlResult& result, zt::ShownTable& shown)
{
    const auto start = Clock::now();
    shown = zt::TestingSessions::shown(result);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The UI thread's part: the viewer's grid gets its columns and rows and is painted.
double ours(zt::ShownTable shown)
{
    std::unique_ptr<zt::TextGrid> owned(zt::newViewerGrid(nullptr, "DBGrid1"));
    zt::TextGrid& grid = *owned;
    grid.resize(940, 420);
    grid.show();
    const auto start = Clock::now();
    grid.setColumns(zt::viewerColumns(shown, zt::TestingSessions::columnWidths()));
    grid.table().setRows(std::move(shown.rows));
    grid.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Rows rawTexts(const zt::SqlResult& result)
{
    Rows rows;
    rows.reserve(result.rows.size());
    for (const zt::SqlRow& record : result.rows) {
        zt::TextTableModel::Row row;
        row.reserve(record.size());
        for (const zt::SqlValue& value : record)
            row.push_back(value.text());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The same rows' raw texts into a plain model on a plain view, painted.
double reference(const zt::SqlResult& result, Rows rows)
{
    zt::TextTableModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(940, 420);
    view.show();
    const auto start = Clock::now();
    QStringList headers;
    for (const auto& column : result.columns)
        headers << QString::fromStdString(column);
    model.setHeaders(headers);
    model.setRows(std::move(rows));
    view.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const zt::SqlResult result = serverRows(count);
    std::vector<double> ourTimes, referenceTimes, convertTimes;
    for (int run = 0; run < runs; ++run) {
        zt::ShownTable shown;
        convertTimes.push_back(convert(result, shown));
        ourTimes.push_back(ours(std::move(shown)));
        referenceTimes.push_back(reference(result, rawTexts(result)));
        std::printf("run %d: session grid %.1f ms (rows prepared on the worker in %.1f ms), plain model %.1f ms\n",
                    run + 1, ourTimes.back(), convertTimes.back(), referenceTimes.back());
    }
    const double mine = median(ourTimes), theirs = median(referenceTimes);
    std::printf("%d sessions: session grid median %.1f ms, plain model median %.1f ms; worker preparation median %.1f ms\n",
                count, mine, theirs, median(convertTimes));
    std::printf("ratio: %.3f\n", mine / theirs);
    return 0;
}
