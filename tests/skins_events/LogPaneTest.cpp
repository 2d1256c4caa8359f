// The log pane written from a worker thread and from the UI thread: the lines stand in the
// order they were written, also when a job has finished before the event loop delivered
// its lines, and a replaced content is replaced in that order too.

#include <QCoreApplication>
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

}  // namespace
}  // namespace zt
