// The notifications and news windows on the offscreen platform against a scripted central
// server: the list filled from the chain's worker thread, a message shown from the kept
// rows, the context menu, and the archive page in a view that loads nothing.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include "dbservice/ModuleFixture.h"
#include "config/core/Addresses.h"
#include "notify/core/NewsArchive.h"
#include "notify/core/PersonalMessages.h"
#include "notify/ui/TFMessages.h"
#include "notify/ui/TFNews.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HtmlView.h"

namespace zt {
namespace {

// The column order of the list query's result, which the window reads by these names.
const std::vector<std::string> Columns{"MessageID",   "FilialFrom",    "MessageType", "MessageHeader",
                                       "MessageText", "MessageStatus", "DateSend",    "Name"};

// Each test's window loads these two messages for branch 305 through the list query.
struct NotifyWindows : test::ModuleFixture, testing::Test {
    NotifyWindows()
    {
        session.filialId = "305";
        session.centralConnectionString = "central";
        sql.answer(PersonalMessages::listStatement("305"), Columns,
                   {{SqlValue("1"), SqlValue("12"), SqlValue("1"), SqlValue("Отчёт"), SqlValue("Текст <i>один</i>"),
                     SqlValue("0"), SqlValue("2024-03-01 10:00:00"), SqlValue("Центр")},
                    {SqlValue("2"), SqlValue("7"), SqlValue("1"), SqlValue("Вопрос"), SqlValue("Текст два"),
                     SqlValue("0"), SqlValue("2024-03-02 10:00:00"), SqlValue("Северный филиал")}});
    }
};

TEST_F(NotifyWindows, TheChainFillsTheListFromItsWorkerThread)
{
    TFMessages window(context);
    // BackgroundJob::run runs the chain's refresh and hands back its result: whether any message
    // came back.
    const bool any = BackgroundJob::run([&] { return window.refreshFromChain(); });
    EXPECT_TRUE(any);
    ASSERT_EQ(window.list().count(), 2);
    EXPECT_EQ(window.list().item(1)->text(), QStringLiteral("Вопрос"));
    // List items can be ticked, and they start unticked.
    EXPECT_EQ(window.list().item(0)->checkState(), Qt::Unchecked);
    // Until a header is picked, the text pane shows a prompt instead of a message.
    EXPECT_TRUE(window.text().toPlainText().startsWith(QStringLiteral("Для просмотра сообщения")));
}

TEST_F(NotifyWindows, ClickingAHeaderShowsThatMessagesOwnFields)
{
    TFMessages window(context);
    window.show();
    ASSERT_EQ(window.list().count(), 2);
    // Selecting row 1 fills every field from that kept row. DateSend "2024-03-02 10:00:00" is
    // shown as "02.03.2024 10:00:00", and the sender is the branch Name.
    window.list().setCurrentRow(1);
    EXPECT_EQ(window.sender().text(), QStringLiteral("Северный филиал"));
    EXPECT_EQ(window.dateSend().text(), QStringLiteral("02.03.2024 10:00:00"));
    EXPECT_EQ(window.header().text(), QStringLiteral("Вопрос"));
    EXPECT_EQ(window.text().toPlainText(), QStringLiteral("Текст два"));
    // The context menu has exactly two actions, in this order.
    QStringList items;
    for (QAction* action : window.menu().actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Удалить выбранные сообщения"), QStringLiteral("Удалить все сообщения")}));
}

TEST_F(NotifyWindows, TickedMessagesAreDeleted)
{
    TFMessages window(context);
    window.show();
    // Only message 2 is ticked, so one delete is sent between the load done by show and the reload
    // that follows it.
    window.list().item(1)->setCheckState(Qt::Checked);
    sql.count(PersonalMessages::deleteStatement("2"), 1);
    window.deleteTicked();
    const auto sent = sql.statements();
    ASSERT_EQ(sent.size(), 3u);  // list, delete, list
    EXPECT_EQ(sent[1], PersonalMessages::deleteStatement("2"));
}

TEST_F(NotifyWindows, TheArchiveShowsEveryItemAndLoadsNothing)
{
    sql.answer(NewsArchive::statement(), {"NewsDate", "NewsText", "SourceNews"},
               {{SqlValue("2024-03-05 00:00:00"), SqlValue("Новость <img src=\"http://127.0.0.1:1/x.png\">"),
                 SqlValue("1")},
                {SqlValue("2024-03-04 00:00:00"), SqlValue("Вторая"), SqlValue("2")}});
    TFNews window(context);
    // The window starts in Collection mode and switches to Archive when shown.
    EXPECT_EQ(window.mode(), TFNews::Mode::Collection);
    window.show();
    EXPECT_EQ(window.mode(), TFNews::Mode::Archive);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Архив новостей"));
    const QString shown = window.browser().toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("05.03.2024"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Вторая")));
    // The image points to a closed port, and the view returns an empty QVariant for it instead of
    // fetching it.
    EXPECT_EQ(window.browser().loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:1/x.png")), QVariant());
}

TEST(NewsArchivePage, StartsWithWhiteLinks)
{
    // With no rows, the page is only PageStart followed by the closing tags.
    const std::string page = NewsArchive::page({}, Addresses::defaults());
    EXPECT_EQ(page, std::string(NewsArchive::PageStart) + "</body></html>");
}

}  // namespace
}  // namespace zt
