// The digital library against the scripted client: statement texts with quoting, the
// bulk reader creation (case of Cyrillic names, a name that stands twice added twice, the question, a
// failure), confirming orders, random orders without readers, and clearing the history.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"
#include "content/core/Library.h"
#include "platform/Progress.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// Fixture for the Library tests; sql, dialogs, events, context, profile, settings and useSql come
// from AppFixture, the only base besides the gtest one that could supply them.
class LibraryTest : public ::testing::Test, protected AppFixture {
protected:
    LibraryTest()
    {
        // This body runs after the library member below is built, because members are initialised
        // before a constructor body, so the library cannot rely on these values at construction.
        profile.setAllDatabases("Data Source=branch;");
        settings.showSqlQuery = false;
    }

    // Builds the exact INSERT text the library is expected to send for one reader. The third
    // argument fills the Pwd column, as the statement test below shows. The scripted counts only
    // match if addMissingReaders sends this same value.
    static std::string insert(const std::string& name, const std::string& login)
    {
        return Library::readerInsertStatement(name, login, "958");
    }

    RecordingLogSink log;
    NullProgress progress;
    // Declared after log and progress, so both already exist when the library takes them; members
    // are built in declaration order.
    Library library{context, log, progress};
    // Five contracts with the login in the last field. The second and fourth share one full name
    // but have different logins. The fifth carries an apostrophe, so its INSERT must double it.
    const std::vector<StudentContract> students{
        {"1", "Иванов", "Иван", "Иванович", "305-14-0001"},
        {"2", "Сидорова", "Анна", "Павловна", "305-14-0002"},
        {"3", "Ёлкин", "Пётр", "Ильич", "305-14-0003"},
        {"4", "Сидорова", "Анна", "Павловна", "305-15-0004"},
        {"5", "Д'Артаньян", "Шарль", "Ожье", "305-15-0005"},
    };
};

// The texts are compared character for character, including the \r\n breaks and the runs of
// spaces, so any change to spacing in Library breaks these expectations.
TEST_F(LibraryTest, StatementsAreWordForWordAndQuoteWhatTheyCarry)
{
    EXPECT_EQ(Library::orderListStatement(),
              "SELECT     ЗаказФ.КодРесурса, Ресурс.Описание\r\n"
              "FROM         ЗаказФ INNER JOIN\r\n"
              "                      Ресурс ON ЗаказФ.КодРесурса = Ресурс.КодРесурса\r\n"
              "GROUP BY ЗаказФ.КодРесурса, Ресурс.Описание, ЗаказФ.КодСтатуса\r\n"
              "HAVING      (ЗаказФ.КодСтатуса = 'N') ");
    // Each quoted value has every apostrophe doubled, so the login's "--" stays inside the string
    // literal.
    EXPECT_EQ(Library::readerInsertStatement("Д'Артаньян Шарль", "305'--", "p'w"),
              "INSERT INTO Читатель\r\n"
              "                      (ИмяЧитателя, Login, Pwd, Отключен)\r\n"
              "VALUES     ('Д''Артаньян Шарль', '305''--', 'p''w', 0)");
    EXPECT_EQ(Library::confirmOrderStatement("17"),
              "UPDATE    ЗаказФ\r\nSET              КодСтатуса ='C'\r\nWHERE     (КодСтатуса = 'N') AND (КодРесурса = 17)");
    // A resource code that is not a plain number is refused with SqlInputError rather than being
    // quoted into the UPDATE.
    EXPECT_THROW(Library::confirmOrderStatement("17) OR (1=1"), SqlInputError);
    EXPECT_EQ(Library::randomOrderStatement("12", "301"),
              "INSERT INTO ЗаказФ (КодЧитателя,КодРесурса,КодСтатуса) VALUES (12,301,'C')");
    EXPECT_THROW(Library::lackingResourcesStatement("500; drop table Ресурс"), SqlInputError);
}

// A student with two contracts stands twice in the list: both logins are created, so the
// second contract can sign in too.
TEST_F(LibraryTest, BulkCreationAddsEveryMissingLineComparingCyrillicRegardlessOfCase)
{
    // The first and third students already exist, in all capitals and all lower case (ё included),
    // so names are compared without regard to case. The row no student matches is ignored.
    sql.answer(Library::readerNamesStatement(), {"ИмяЧитателя"},
               {{SqlValue("ИВАНОВ ИВАН ИВАНОВИЧ")}, {SqlValue("ёлкин пётр ильич")}, {SqlValue("Петров Пётр Петрович")}});
    sql.count(insert("Сидорова Анна Павловна", "305-14-0002"), 1)
        .count(insert("Сидорова Анна Павловна", "305-15-0004"), 1)
        .count(insert("Д'Артаньян Шарль Ожье", "305-15-0005"), 1);
    // The first answer accepts the question. The second closes the final success dialog.
    dialogs.thenAnswer(1).thenAnswer(1);

    const BulkReaders result = library.addMissingReaders(students);

    EXPECT_TRUE(result.asked);
    // readers counts the names read back from the database (three rows), and the log line "Найдено
    // студентов - 3" agrees with it.
    EXPECT_EQ(result.readers, 3);
    EXPECT_EQ(result.added, 3);
    // The names query comes first, then one INSERT per missing student in list order. The repeated
    // full name is inserted once for each of its two logins.
    EXPECT_THAT(sql.statements(), ElementsAre(Library::readerNamesStatement(), insert("Сидорова Анна Павловна", "305-14-0002"),
                                              insert("Сидорова Анна Павловна", "305-15-0004"),
                                              insert("Д'Артаньян Шарль Ожье", "305-15-0005")));
    EXPECT_THAT(events.texts(),
                ElementsAre("Успешно зарегистрировал студента Сидорова Анна Павловна в Цифровой библиотеке",
                            "Успешно зарегистрировал студента Сидорова Анна Павловна в Цифровой библиотеке",
                            "Успешно зарегистрировал студента Д'Артаньян Шарль Ожье в Цифровой библиотеке"));
    // Every added reader's line is followed by an empty line, while the stage header is followed
    // by a single space line.
    EXPECT_THAT(log.lines(), ElementsAre("Этап 1. Собираем список читателей из БД Библиотеки", "   Найдено студентов - 3", " ",
                                         "Этап 2. Добавляем отсутствующих пользователей в БД",
                                         "Сидорова Анна Павловна не найден в базе ЦБ. Добавляем его...", "",
                                         "Сидорова Анна Павловна не найден в базе ЦБ. Добавляем его...", "",
                                         "Д'Артаньян Шарль Ожье не найден в базе ЦБ. Добавляем его...", ""));
    // The question comes first and the success message last, so the question is shown before any
    // database work.
    EXPECT_THAT(dialogs.firstLines(), ElementsAre(::testing::StartsWith("Автоматическое создание"), "Операция успешно завершена."));
}

// Answer 3 declines the question, and the second answer closes the closing dialog.
TEST_F(LibraryTest, BulkCreationAnsweredNoSendsNothing)
{
    dialogs.thenAnswer(3).thenAnswer(1);
    EXPECT_FALSE(library.addMissingReaders(students).asked);
    // Not even the names query is sent, so declining happens before the database is read.
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Готово");
}

TEST_F(LibraryTest, ABulkFailureEndsTheRunWithTheLibraryErrorAndNoSuccessDialog)
{
    // An empty names list makes every student missing, so the first student's INSERT is the first
    // one tried.
    sql.answer(Library::readerNamesStatement(), {"ИмяЧитателя"}, {});
    sql.fail(insert("Иванов Иван Иванович", "305-14-0001"), "Cannot insert duplicate key");
    dialogs.thenAnswer(1).thenAnswer(1);
    const BulkReaders result = library.addMissingReaders(students);
    EXPECT_TRUE(result.failed);
    // Two statements, the names query and the failing INSERT, show that the run stops at the first
    // failure instead of moving on to the next student.
    EXPECT_EQ(sql.statements().size(), 2u);
    EXPECT_THAT(events.texts(), ElementsAre("Не смог зарегистрировать студента Иванов Иван Иванович в Цифровой библиотеке"));
    EXPECT_EQ(dialogs.shown().back().caption, "Ошибка");
    EXPECT_THAT(dialogs.shown().back().lines.front(), ::testing::HasSubstr("строку подключения к базе Libary"));
}

TEST_F(LibraryTest, ConfirmingStopsAtTheFirstFailureAndConfirmAllReportsTheRowsChanged)
{
    // Order 11 changes two rows and order 12 fails. Order 13 is then never sent.
    sql.count(Library::confirmOrderStatement("11"), 2).fail(Library::confirmOrderStatement("12"), "deadlock");
    dialogs.thenAnswer(1);
    // The result counts confirmed orders (one), not the two rows that order 11 changed.
    EXPECT_EQ(library.confirm({{"11", "Экономика. Учебник"}, {"12", "Право. Учебник"}, {"13", "Физика"}}), 1u);
    EXPECT_THAT(events.texts(), ElementsAre("Успешно подтвердил заказ Экономика. Учебник в Цифровой библиотеке",
                                            "Не смог подтвердить заказ Право. Учебник в Цифровой библиотеке"));

    events.clear();
    sql.count(Library::confirmAllStatement(), 7);
    // The 7 returned is the scripted row count of the confirm-all UPDATE, not the argument 3.
    EXPECT_EQ(library.confirmAll(3), 7);
    EXPECT_THAT(events.texts(), ElementsAre("Успешно подтвердил 7 заказов в Цифровой библиотеке"));
}

TEST_F(LibraryTest, RandomOrdersNeedAReaderAndGoToReadersOfTheLibrary)
{
    sql.answer(Library::readerCodesStatement(), {"КодЧитателя"}, {});
    sql.answer(Library::lackingResourcesStatement("100"), {"КодРесурса"}, {{SqlValue("301")}, {SqlValue("302")}});
    dialogs.thenAnswer(1);
    // With no reader codes the call fails. Both lookup queries still ran, as the two recorded
    // statements show, but no order was inserted.
    EXPECT_FALSE(library.sendRandomOrders("100"));
    EXPECT_EQ(sql.statements().size(), 2u) << "no order without a reader";
    EXPECT_TRUE(events.texts().empty());

    ScriptedSqlClient withReaders;
    withReaders.answer(Library::readerCodesStatement(), {"КодЧитателя"}, {{SqlValue("12")}, {SqlValue("14")}});
    withReaders.answer(Library::lackingResourcesStatement("100"), {"КодРесурса"}, {{SqlValue("301")}, {SqlValue("302")}});
    // The regex accepts reader 12 or 14 with resource 301 or 302, since the reader for each order
    // is picked at random.
    withReaders.addJson(R"json({"rules": [{"regex": "INSERT INTO ЗаказФ \\(КодЧитателя,КодРесурса,КодСтатуса\\) VALUES \\(1[24],30[12],'C'\\)", "rowcount": 1}]})json");
    useSql(withReaders);
    EXPECT_TRUE(library.sendRandomOrders("100"));
    // Four statements: the two lookups and one INSERT for each of the two lacking resources.
    EXPECT_EQ(withReaders.statements().size(), 4u);
    EXPECT_THAT(events.texts(), ElementsAre("Успешно отправил 2 случайных заказов для ЦБ"));
}

TEST_F(LibraryTest, ClearingTheHistoryAsksFirst)
{
    // Answer 3 declines, so the history is kept and nothing is sent.
    dialogs.thenAnswer(3);
    EXPECT_FALSE(library.clearHistory());
    EXPECT_TRUE(sql.statements().empty());

    sql.count(Library::clearHistoryStatement(), 40);
    // One answer confirms the question and the other closes the result message.
    dialogs.thenAnswer(1).thenAnswer(1);
    EXPECT_TRUE(library.clearHistory());
    EXPECT_THAT(dialogs.shown().back().lines, ElementsAre("История заказов успешно удалена!",
                                                          "Для автоамтического заказа нехватающих ресурсов нажмите кнопку "
                                                          "\"Создать и отправить случайные заказы\""));
    EXPECT_THAT(events.texts(), ElementsAre("Успешно удалил историю заказов в ЦБ"));
}

TEST_F(LibraryTest, AFailingStudentListShowsTheDbProgressRegisterVariant)
{
    sql.fail(AcademicStatements::contractList(), "Login failed");
    dialogs.thenAnswer(1);
    // A failing contract query makes students() return false, and the only dialog names the
    // dbProgressRegister connection string.
    EXPECT_FALSE(library.students());
    EXPECT_THAT(dialogs.only().lines.front(), ::testing::HasSubstr("строку подключения к базе dbProgressRegister"));
}

}  // namespace
}  // namespace zt::test
