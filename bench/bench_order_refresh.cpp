// Rebuild time of the order exchange's list from 50,000 ZIP records (12,000 files, eight
// branches, every status): the records merged into the list by the module's refresh, put
// into the window's grid model and the grid painted once. Reference in the same run: the
// same records put into a QTableWidget as they come, one item per cell, and painted. A merge
// that looked for each file row by row would grow with the square of the records and show
// here at once. Alternating runs; prints each run and the medians.
// Usage: bench_order_refresh [records, default 50000] [runs, default 5]   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "content/core/ExchangerSettings.h"
#include "content/core/OrderExchange.h"
#include "content/core/OrderExchangeView.h"
#include "content/core/OrderStatements.h"
#include "platform/FtpClient.h"
#include "support/AppFixture.h"
#include "widgets/TextGrid.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<zt::SqlRow> zipRecords(int count)
{
    std::vector<zt::SqlRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({zt::SqlValue(std::to_string(400000 + (i * 7919) % 12000) + ".zip"),
                        zt::SqlValue(std::to_string(301 + i % 8)), zt::SqlValue(std::to_string(1 + i % 4))});
    return rows;
}

// The window's view: the list into the grid's model, as the window does on the UI thread.
class GridView : public zt::OrderExchangeView {
public:
    explicit GridView(zt::TextGrid& grid) : grid_(grid) {}
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return false; }
    void showFile(const std::string&) override {}
    void showListPosition(int, int) override {}
    void showList(const zt::OrderList& list) override
    {
        std::vector<zt::TextTableModel::Row> rows;
        rows.reserve(list.size() + 1);
        for (const auto& row : list.rows())
            rows.push_back(zt::OrderList::cells(row));
        rows.emplace_back();
        grid_.table().setRows(std::move(rows));
    }
    void showRow(std::size_t, const zt::OrderRow&) override {}
    void selectFolder(std::size_t) override {}

private:
    zt::TextGrid& grid_;
};

double ours(zt::OrderExchange& exchange)
{
    zt::TextGrid grid;
    grid.resize(1000, 600);
    grid.show();
    QStringList headers;
    for (const char* caption : zt::OrderList::Header)
        headers << QString::fromUtf8(caption);
    grid.table().setHeaders(headers);
    GridView view(grid);
    const auto start = Clock::now();
    if (!exchange.refresh(view))
        std::fprintf(stderr, "the refresh failed\n");
    grid.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double reference(const std::vector<zt::SqlRow>& records)
{
    QTableWidget grid;
    grid.resize(1000, 600);
    grid.show();
    const auto start = Clock::now();
    grid.setColumnCount(3);
    grid.setRowCount(static_cast<int>(records.size()));
    for (std::size_t r = 0; r < records.size(); ++r)
        for (int c = 0; c < 3; ++c)
            grid.setItem(static_cast<int>(r), c,
                         new QTableWidgetItem(QString::fromStdString(records[r][static_cast<std::size_t>(c)].text())));
    grid.grab();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::vector<zt::SqlRow> records = zipRecords(count);

    zt::test::AppFixture app;
    app.session.filialId = "305";
    app.session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
    app.sql.answer(zt::ExchangerSettings::statement(), {"FTPTemp", "FTPLogin", "FTPPassword", "FTPFolder", "FTPPort"},
                   {{zt::SqlValue("127.0.0.1"), zt::SqlValue("filial"), zt::SqlValue("demo"), zt::SqlValue("Exchange"),
                     zt::SqlValue("21")}});
    app.sql.answer(zt::OrderStatements::selectOrders(), {"ZIPFile", "FilialID", "ZipStatusID"}, records);
    zt::NullLogSink log;
    zt::OrderExchange exchange(app.context, log, [] { return std::unique_ptr<zt::FtpClient>(); },
                               [](const std::string&, int) { return false; });

    std::vector<double> ourTimes, referenceTimes;
    for (int run = 0; run < runs; ++run) {
        ourTimes.push_back(ours(exchange));
        referenceTimes.push_back(reference(records));
        std::printf("run %d: refresh into the grid %.1f ms, QTableWidget %.1f ms\n", run + 1, ourTimes.back(),
                    referenceTimes.back());
    }
    const double mine = median(ourTimes), theirs = median(referenceTimes);
    std::printf("%d records, %zu files: refresh median %.1f ms, QTableWidget median %.1f ms, ratio %.3f\n", count,
                exchange.list().size(), mine, theirs, mine / theirs);
    std::printf("ratio: %.3f\n", mine / theirs);
    return 0;
}
