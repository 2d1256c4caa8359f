// The log pane written from a worker thread and from the UI thread: the lines stand in the
// order they were written, also when a job has finished before the event loop delivered
// its lines, and a replaced content is replaced in that order too.

#include <QCoreApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "widgets/LogPane.h"

namespace zt {
namespace {

using Lines = std::vector<std::string>;

struct OrderCase {
    const char* name;
    std::function<void(LogPane&)> onWorker;
    std::function<void(LogPane&)> onUiThread;
    Lines expected;

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class LogPaneOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(LogPaneOrder, KeepsTheOrderOfWriting)
{
    const OrderCase& c = GetParam();
    LogPane pane;
    std::thread worker([&] { c.onWorker(pane); });
    worker.join();  // the worker's lines wait in the queue; no event loop has run

    c.onUiThread(pane);
    QCoreApplication::processEvents();

    EXPECT_EQ(pane.lines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, LogPaneOrder,
    testing::Values(
        OrderCase{"WorkerLinesBeforeALaterUiLine",
                  [](LogPane& p) {
                      p.addLine("Начинаем проверку подключения к базе...");
                      p.addLine("Данные отправились успешно!");
                  },
                  [](LogPane& p) { p.addLine("Готово"); },
                  {"Начинаем проверку подключения к базе...", "Данные отправились успешно!", "Готово"}},
        OrderCase{"ReplacedContentThenAUiLine",
                  [](LogPane& p) {
                      p.addLine("старая строка");
                      p.replaceContent({"Select *", "From Info"});
                  },
                  [](LogPane& p) { p.addLine("Проверяем какие скрипты надо поставить"); },
                  {"Select *", "From Info", "Проверяем какие скрипты надо поставить"}},
        OrderCase{"UiReplacementAfterWorkerLines", [](LogPane& p) { p.addLine("до замены"); },
                  [](LogPane& p) { p.replaceContent({"Delete from Servers where ServerID = 3"}); },
                  {"Delete from Servers where ServerID = 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

bool newestInView(const LogPane& pane)
{
    const QScrollBar* bar = pane.verticalScrollBar();
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

void addLines(LogPane& pane, int count, const std::string& prefix)
{
    for (int i = 0; i < count; ++i)
        pane.addLine(prefix + std::to_string(i));
    QCoreApplication::processEvents();
}

// A pane shown on screen follows the newest line, written here or by a worker, until the
// user scrolls up; it then stays where the user reads, and follows again from the end.
TEST(LogPaneFollow, FollowsTheNewestLineUnlessTheUserScrolledUp)
{
    LogPane pane;
    pane.resize(300, 120);
    pane.show();
    addLines(pane, 100, "строка ");
    EXPECT_TRUE(newestInView(pane));

    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            pane.addLine("из задания " + std::to_string(i));
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(newestInView(pane));

    pane.verticalScrollBar()->setValue(10);
    addLines(pane, 20, "позже ");
    EXPECT_EQ(pane.verticalScrollBar()->value(), 10);
    EXPECT_LT(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());

    pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
    addLines(pane, 20, "ещё ");
    EXPECT_TRUE(newestInView(pane));
}

// A job that writes while its window is hidden leaves the last line in view when the
// window is shown; replacing the content shows its end as well.
TEST(LogPaneFollow, ShowsTheLastLineWhenTheHiddenPaneIsShown)
{
    LogPane pane;
    pane.resize(300, 120);
    addLines(pane, 200, "строка ");
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(newestInView(pane));
    EXPECT_EQ(pane.lines().back(), "строка 199");

    std::vector<std::string> statement(60, "Select 1");
    pane.replaceContent(statement);
    QCoreApplication::processEvents();
    EXPECT_TRUE(newestInView(pane));
}

}  // namespace
}  // namespace zt
