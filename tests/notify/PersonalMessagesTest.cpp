// Personal messages against a scripted central server: the list statement with the branch
// number checked, deleting the ticked ones one statement each with one reload, the
// confirmation before deleting all, and a failing server reported with the list kept.

#include <gtest/gtest.h>

#include "common/SqlText.h"
#include "dbservice/ModuleFixture.h"
#include "notify/core/PersonalMessages.h"

namespace zt {
namespace {

// The list query's columns in order, matching the values that message() builds.
const std::vector<std::string> Columns{"MessageID",     "FilialFrom", "MessageType", "MessageHeader",
                                       "MessageText",   "MessageStatus", "DateSend", "Name"};

// The id also serves as the day of DateSend, so id "2" gives "2024-03-02 10:00:00"; only one-digit
// ids make a valid date. The message text is the header in bold.
SqlRow message(const std::string& id, const std::string& header, const std::string& sender)
{
    return {SqlValue(id), SqlValue("12"), SqlValue("1"), SqlValue(header), SqlValue("<b>" + header + "</b>"),
            SqlValue("0"), SqlValue("2024-03-0" + id + " 10:00:00"), SqlValue(sender)};
}

// Branch 305 goes into the list and delete-all statements; the module is built over the fixture's
// context.
struct PersonalMessagesTest : test::ModuleFixture, testing::Test {
    PersonalMessagesTest()
    {
        session.filialId = "305";
        session.centralConnectionString = "central";
    }
    PersonalMessages module{context};
};

TEST_F(PersonalMessagesTest, ListsTheMessagesToThisBranchWithTheirSenders)
{
    sql.answer(PersonalMessages::listStatement("305"), Columns,
               {message("1", "Отчёт", "Кедровский филиал"), message("2", "Вопрос", "Центр")});
    const auto messages = module.refresh();
    ASSERT_TRUE(messages.has_value());
    ASSERT_EQ(messages->size(), 2u);
    // A message keeps its id, header, HTML text, the date turned into dd.mm.yyyy form and the
    // sender's branch name; FilialFrom, type and status are not kept.
    EXPECT_EQ((*messages)[1], (PersonalMessage{"2", "Вопрос", "<b>Вопрос</b>", "02.03.2024 10:00:00", "Центр"}));
    EXPECT_EQ(sql.statements().at(0),
              "Use ZarvelToolKit\r\n"
              "SELECT     Messages.MessageID, Messages.FilialFrom, Messages.MessageType, Messages.MessageHeader, "
              "Messages.MessageText,\r\n"
              "                      Messages.MessageStatus, Messages.DateSend, dbDictionary.dbo.ec_Filial.Name\r\n"
              "FROM         Messages INNER JOIN\r\n"
              "                      dbDictionary.dbo.ec_Filial ON Messages.FilialFrom = "
              "dbDictionary.dbo.ec_Filial.FilialID\r\n"
              "Where Messages.FilialTo = 305\r\n"
              "ORDER BY Messages.DateSend");
    // messagePage puts the message text unchanged inside a fixed HTML frame.
    EXPECT_EQ(PersonalMessages::messagePage((*messages)[0]),
              "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0><font color = yellow><b>Отчёт</b>"
              "</font></body></html>");
}

TEST_F(PersonalMessagesTest, TwoTickedMessagesGoWithTwoStatementsAndOneReload)
{
    // count returns the scripted client, so expectations can be chained; each delete reports one
    // row.
    sql.count(PersonalMessages::deleteStatement("4"), 1).count(PersonalMessages::deleteStatement("9"), 1);
    sql.answer(PersonalMessages::listStatement("305"), Columns, {message("5", "Осталось", "Центр")});
    // Both ticked ids are deleted one statement at a time, and then the list is reloaded once.
    const auto left = module.deleteTicked({{"4", "a", "", "", ""}, {"9", "b", "", "", ""}});
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->size(), 1u);
    const auto sent = sql.statements();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "Use ZarvelToolKit\r\nDelete From Messages Where MessageID = 4");
    EXPECT_EQ(sent[1], "Use ZarvelToolKit\r\nDelete From Messages Where MessageID = 9");
    EXPECT_EQ(sent[2], PersonalMessages::listStatement("305"));
}

TEST_F(PersonalMessagesTest, DeletingAllAsksFirst)
{
    // With answer 3 the module sends nothing and returns no list; with answer 1 it sends the
    // delete-all for branch 305 and then the reload.
    dialogs.thenAnswer(3);
    EXPECT_FALSE(module.deleteAll().has_value());
    EXPECT_TRUE(sql.statements().empty());

    dialogs.thenAnswer(1);
    sql.count(PersonalMessages::deleteAllStatement("305"), 2);
    sql.answer(PersonalMessages::listStatement("305"), Columns, {});
    const auto left = module.deleteAll();
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(left->empty());
    EXPECT_EQ(sql.statements().at(0), "Use ZarvelToolKit\r\nDelete from Messages\r\nWhere Messages.FilialTo = 305");
}

TEST_F(PersonalMessagesTest, ValuesThatAreNotNumbersNeverReachTheServer)
{
    // An id that is not a number throws SqlInputError while the statement is being built.
    EXPECT_THROW(PersonalMessages::deleteStatement("4 or 1=1"), SqlInputError);
    // A branch number that is not a number stops refresh before anything is sent and shows a
    // dialog captioned "Ошибка".
    session.filialId = "305; delete from Messages";
    dialogs.thenAnswer(1);
    EXPECT_FALSE(module.refresh().has_value());
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_EQ(dialogs.only().caption, "Ошибка");
}

TEST_F(PersonalMessagesTest, AFailingServerIsReported)
{
    // The server's error text becomes the dialog's last line, and refresh returns no list.
    sql.fail(PersonalMessages::listStatement("305"), "Login failed for user 'ClientUser'.");
    dialogs.thenAnswer(1);
    EXPECT_FALSE(module.refresh().has_value());
    EXPECT_EQ(dialogs.only().lines.back(), "Login failed for user 'ClientUser'.");
}

}  // namespace
}  // namespace zt
