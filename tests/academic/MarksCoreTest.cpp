// The marks viewers and the tracing against scripted SQL: the statement texts (with hostile
// values refused or quoted), identifiers in braces, the page of the shown marks byte for
// byte, safe file names, and where the tracing stops with the lines it writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "academic/AcademicFixture.h"
#include "academic/core/BracedId.h"
#include "academic/core/PageFileName.h"
#include "academic/core/MarkProgress.h"
#include "academic/core/MarkStatements.h"
#include "academic/core/MarkTrace.h"
#include "academic/core/MarksPage.h"
#include "academic/core/TestingSessions.h"
#include "common/SqlText.h"
#include "common/TextCodec.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Checks the marks code against scripted SQL: the exact statement texts, identifiers in braces,
// page file names, the HTML page bytes and the tracing. The plain tests call the static builders
// directly. The fixture tests take sql, context and folder from AcademicFixture, script answers
// with sql.answer or sql.fail keyed by a statement text, and read back what was sent through
// sql.recorded() and sql.statements(). Each test builds its scripted text with the same
// MarkStatements call that the code under test makes, so the expected and sent texts come from one
// source. T4 is the four tabs and two spaces that begin every continuation line of the statements.
const std::string T4 = "\t\t\t\t  ";

TEST(MarkStatements, ModuleMarksWordForWordAndFinalMarksFromCurrMark)
{
    // The contract id " 2001 " is passed with spaces around it, and the text below shows "=2001",
    // so the id is trimmed before it is checked and inserted.
    const std::string module = MarkStatements::marks(MarkTable::Module, "dbProgress2014", " 2001 ");
    EXPECT_EQ(module,
              "USE dbProgress2014\r\n"
              "SELECT     dbCatalog.dbo.TrainingProduct.TPCode AS [Код предмета], dbCatalog.dbo.TrainingProduct.TPName AS "
              "[Название предмета], lst_MarkKind.Name,\r\n" +
                  T4 + "dbDictionary.dbo.edu_LessonSubkind.Name AS [Тип дисциплины], Protocol.MarkDate AS Дата\r\n"
                  "FROM         ModMark INNER JOIN\r\n" +
                  T4 + "dbCatalog.dbo.TrainingProduct ON ModMark.TPID = dbCatalog.dbo.TrainingProduct.TPID INNER JOIN\r\n" +
                  T4 + "lst_MarkKind ON ModMark.MarkKindID = lst_MarkKind.MarkKindID INNER JOIN\r\n" + T4 +
                  "dbExtraction.dbo.Lesson ON ModMark.LessonID = dbExtraction.dbo.Lesson.LessonID INNER JOIN\r\n" + T4 +
                  "dbDictionary.dbo.edu_LessonSubkind ON\r\n" + T4 +
                  "dbExtraction.dbo.Lesson.LessonSubkindID = dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID INNER "
                  "JOIN\r\n" +
                  T4 + "Protocol ON ModMark.ProtocolID = Protocol.ProtocolID\r\n"
                  "WHERE     (ModMark.StudyContractID =2001)\r\n"
                  "ORDER BY dbCatalog.dbo.TrainingProduct.TPName");
    // The Final table has to give the Module text with the table name swapped and nothing else
    // changed.
    const std::string final = MarkStatements::marks(MarkTable::Final, "dbProgress2014", "2001");
    EXPECT_THAT(final, Not(HasSubstr("ModMark")));
    std::string expected = module;
    // The search restarts at the replaced spot; "CurrMark" does not contain "ModMark", so the loop
    // moves forward and ends. The 7 is the length of "ModMark".
    for (std::size_t at = expected.find("ModMark"); at != std::string::npos; at = expected.find("ModMark", at))
        expected.replace(at, 7, "CurrMark");
    EXPECT_EQ(final, expected);
}

// Database names must be one bare token. Empty text, a semicolon, a space, square brackets and a
// trailing "--" are each refused. Ids must be digits only, so "2001)", "2001 OR 1=1" and "x" throw
// as well.
TEST(MarkStatements, RefusesATypedDatabaseOrIdThatIsNotOne)
{
    for (const char* database : {"", "dbProgress; drop database dbProgress", "db Progress", "[dbProgress]", "dbProgress--"})
        EXPECT_THROW(MarkStatements::marks(MarkTable::Module, database, "2001"), SqlInputError) << database;
    for (const char* id : {"", "2001)", "2001 OR 1=1", "x"}) {
        EXPECT_THROW(MarkStatements::marks(MarkTable::Final, "dbProgress", id), SqlInputError) << id;
        // With the fourth filter flag set, the fifth field is checked like any other id.
        EXPECT_THROW(MarkStatements::sessions({false, false, false, true, id}), SqlInputError) << id;
    }
}

// SessionFilter's flags, read from the cases below, work like this. The first adds the
// failed-marks clause. The second orders by product code instead of by newest end time. The third
// keeps only sessions with no protocol. The fourth adds the contract clause using the fifth field.
// The clauses always come in the order failed, contract, hidden, then ORDER BY.
TEST(MarkStatements, SessionsWordForWord)
{
    const std::string head =
        "USE dbRORUDResult\r\n"
        "SELECT     StudySessionStatus.StatusName AS Статус, dbCatalog.dbo.TrainingProduct.TPCode AS [Код предмета],\r\n" +
        T4 + "dbCatalog.dbo.TrainingProduct.TPName AS [Название предмета], StudySession.ProcComplete AS Процентов,\r\n" +
        T4 +
        "dbProgressRegister.dbo.lst_MarkKind.Name AS Оценка, StudySession.StartTime AS Начато, StudySession.EndTime AS "
        "Закончено,\r\n" +
        T4 + "StudySession.StudySessionID, StudySession.ProtocolID, StudySession.Hash\r\n"
             "FROM         StudySession INNER JOIN\r\n" +
        T4 + "dbCatalog.dbo.TrainingProduct ON StudySession.TPID = dbCatalog.dbo.TrainingProduct.TPID INNER JOIN\r\n" + T4 +
        "dbProgressRegister.dbo.lst_MarkKind ON StudySession.MarkKindID = dbProgressRegister.dbo.lst_MarkKind.MarkKindID "
        "INNER JOIN\r\n" +
        T4 + "StudySessionStatus ON StudySession.StudySessionStatusID = StudySessionStatus.StudySessionStatusID\r\n";
    // The column is compared with itself, so the condition holds for every row and gives each
    // optional filter a base to join with AND.
    const std::string where = "WHERE     (StudySession.StudySessionStatusID = StudySession.StudySessionStatusID)";
    const std::string failed = " AND ((StudySession.MarkKindID = 2) OR (StudySession.MarkKindID=7))";
    const std::string contract = "\r\nAND (StudySession.StudyContractID = 2006)";
    const std::string hidden = "\r\nAND (StudySession.ProtocolID is Null)";
    const std::string byEnd = "\r\nORDER BY StudySession.EndTime DESC";
    const std::string byCode = "\r\nORDER BY dbCatalog.dbo.TrainingProduct.TPCode";
    struct Case {
        SessionFilter filter;
        std::string tail;
    };
    const Case cases[] = {
        {{false, false, false, true, "2006"}, where + contract + byEnd},
        {{true, false, false, true, "2006"}, where + failed + contract + byEnd},
        {{false, true, false, false, "2006"}, where + byCode},
        {{true, true, true, false, ""}, where + failed + hidden + byCode},
        {{false, false, true, true, "2006"}, where + contract + hidden + byEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkStatements::sessions(c.filter), head + c.tail);
}

// The trace look-ups take identifiers as LIKE bodies. A single quote is doubled, and %, _ and [
// are each wrapped in brackets so that they match only themselves. For example, "x' or 1=1 --%_["
// becomes 'x'' or 1=1 --[%][_][[]'. The product and contract arguments are numbers and are checked
// instead of quoted.
TEST(MarkStatements, TraceLookUpsQuoteIdentifiersAsLikeBodies)
{
    EXPECT_EQ(MarkStatements::traceSession("6E1F0A9C-5A3E"),
              "Use dbRORUDResult \r\nSELECT     ProtocolID, StudyContractID, TPID\r\nFROM         StudySession\r\n"
              "WHERE         StudySessionID like \r\n'6E1F0A9C-5A3E'");
    EXPECT_EQ(MarkStatements::traceRegisterMark("7B2C", "5105", "2006"),
              "Use dbProgressRegister \r\nSELECT ModMarkID\r\nFROM         ModMark\r\nWHERE         (ProtocolID like \r\n"
              "'7B2C') AND (TPID = 5105) AND (StudyContractID = 2006)");
    EXPECT_EQ(MarkStatements::traceProgressMark("8C3D"),
              "Use dbProgress \r\nSELECT ModMarkID\r\nFROM         ModMark\r\nWHERE         ModMarkID like \r\n'8C3D'");
    // A hostile identifier stays one literal that matches only itself.
    EXPECT_THAT(MarkStatements::traceSession("x' or 1=1 --%_["), HasSubstr("\r\n'x'' or 1=1 --[%][_][[]'"));
    EXPECT_THAT(MarkStatements::traceProgressMark("a'b"), HasSubstr("'a''b'"));
    // "51 05" has an inner space and "2006; drop" has a semicolon; both are refused before any
    // text is built.
    EXPECT_THROW(MarkStatements::traceRegisterMark("p", "51 05", "2006"), SqlInputError);
    EXPECT_THROW(MarkStatements::traceRegisterMark("p", "5105", "2006; drop"), SqlInputError);
}

// braced leaves text alone only when it already both starts with { and ends with }. Otherwise it
// wraps it, so "{ABC" becomes "{{ABC}" and "}" becomes "{}}". Empty stays empty. bare strips only
// when both ends are present: "{}" gives "", while "{ABC" and "{" are unchanged.
TEST(BracedId, AddsAndTakesOffOnlyEnclosingBraces)
{
    const std::pair<const char*, const char*> braced[] = {
        {"", ""}, {"ABC-1", "{ABC-1}"}, {"{ABC-1}", "{ABC-1}"}, {"{ABC", "{{ABC}"}, {"}", "{}}"}};
    for (const auto& [text, shown] : braced)
        EXPECT_EQ(BracedId::braced(text), shown) << text;
    const std::pair<const char*, const char*> bare[] = {
        {"{ABC-1}", "ABC-1"}, {"ABC-1", "ABC-1"}, {"{}", ""}, {"{ABC", "{ABC"}, {"", ""}, {"{", "{"}};
    for (const auto& [text, plain] : bare)
        EXPECT_EQ(BracedId::bare(text), plain) << text;
}

TEST(PageFileName, KeepsThePageInItsFolderAndRefusesAnEmptyName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Итоговые оценки - Иванов", "Итоговые оценки - Иванов.htm"},
        {"../../etc/passwd", ".._.._etc_passwd.htm"},
        {"C:\\Windows\\x", "C__Windows_x.htm"},
        {"a:b/c\\d", "a_b_c_d.htm"},
        {".", "..htm"},
    };
    for (const auto& [typed, name] : cases)
        EXPECT_EQ(PageFileName::withExtension(typed, ".htm"), name) << typed;
    for (const char* empty : {"", "   ", "\t"})
        EXPECT_THROW(PageFileName::withExtension(empty, ".htm"), PageFileNameError) << empty;
}

// The first row carries markup, an ampersand and both kinds of quote to test escaping. The second
// row has only three of the five cells, to test padding.
const ShownTable HostileMarks{
    {"Код предмета", "Название предмета", "Name", "Тип дисциплины", "Дата"},
    {{"<script>alert(1)</script>", "Право & \"экономика\" / 'основы'", "5 (отл.)", "Экзамен", "22.12.2014"},
     {"МАТ-БЭ-02", "Высшая математика", "4 (хор.)"}}};

// The page bytes are cp1251, so they are decoded before comparing. The student name and every cell
// have <, >, & and " escaped, while the single quote is left as it is. The "Name" column is headed
// "Оценка", and the short row is padded with two empty cells.
TEST(MarksPage, IsWrittenWordForWordWithTheDatabaseTextsEscaped)
{
    EXPECT_EQ(TextCodec::cp1251ToUtf8(MarksPage::bytes("Иванов <b>Иван</b> & сын", HostileMarks)),
              "<html> <Body>\r\n"
              "Студент: Иванов &lt;b&gt;Иван&lt;/b&gt; &amp; сын\r\n"
              "<table width=100% border=1>\r\n"
              "<tr><td>Код предмета</td><td>Название предмета</td><td>Оценка</td><td>Тип дисциплины</td><td>Дата</td>\r\n"
              "<tr><td>&lt;script&gt;alert(1)&lt;/script&gt;</td><td>Право &amp; &quot;экономика&quot; / "
              "'основы'</td><td>5 (отл.)</td><td>Экзамен</td><td>22.12.2014</td></tr>\r\n"
              "<tr><td>МАТ-БЭ-02</td><td>Высшая математика</td><td>4 (хор.)</td><td></td><td></td></tr>\r\n"
              "</table></body> </html>\r\n");
}

// Combines the gtest base with AcademicFixture, so TEST_F bodies reach sql, context and folder
// directly.
struct MarksCore : ::testing::Test, AcademicFixture {};

// The database argument selects the catalog in the connection string, and exactly one statement is
// sent. Dates are shown day-first: midnight drops the time ("14.10.2015"), while another time
// keeps it with the hour unpadded ("14.10.2015 9:05:00"). Null cells show as "".
TEST_F(MarksCore, MarksAreReadThroughDbProgressAndShownWithDisplayDates)
{
    const std::string statement = MarkStatements::marks(MarkTable::Final, "dbProgress", "2004");
    sql.answer(statement, {"Код предмета", "Название предмета", "Name", "Тип дисциплины", "Дата"},
               {{SqlValue("ПРГ-БЭ-01"), SqlValue("Программирование"), SqlValue("5 (отл.)"), SqlValue("Экзамен"),
                 SqlValue("2015-10-14 00:00:00")},
                {SqlValue("X"), SqlValue::null(), SqlValue::null(), SqlValue::null(), SqlValue("2015-10-14 09:05:00")}});
    MarkProgress core(context);
    const ShownTable shown = core.marks(MarkTable::Final, "dbProgress", "2004");
    ASSERT_EQ(sql.recorded().size(), 1u);
    EXPECT_THAT(sql.recorded()[0].connectionString, HasSubstr("Initial Catalog=dbProgress;"));
    EXPECT_THAT(shown.rows, ElementsAre(ElementsAre("ПРГ-БЭ-01", "Программирование", "5 (отл.)", "Экзамен", "14.10.2015"),
                                        ElementsAre("X", "", "", "", "14.10.2015 9:05:00")));
    // The title prefix depends only on the table: Module gives "Оценки кроме итоговых - " and
    // Final gives "Итоговые оценки - ", followed by the name unchanged.
    EXPECT_EQ(MarkProgress::fileName(MarkTable::Module, "Ёлкин Артём Сергеевич"), "Оценки кроме итоговых - Ёлкин Артём Сергеевич");
    EXPECT_EQ(MarkProgress::fileName(MarkTable::Final, "Ёлкин"), "Итоговые оценки - Ёлкин");
}

// The page goes to folder/Оценки. "Иванов/Петров: 2" becomes "Иванов_Петров_ 2" because the slash
// and the colon turn into _, and the space after the colon stays. The file holds exactly
// MarksPage::bytes for the given student name.
TEST_F(MarksCore, TheExportWritesIntoItsFolderUnderASafeName)
{
    MarkProgress core(context);
    const auto file = core.exportPage("Итоговые оценки - Иванов/Петров: 2", "Иванов", HostileMarks);
    EXPECT_EQ(file, folder / "Оценки" / "Итоговые оценки - Иванов_Петров_ 2.htm");
    EXPECT_EQ(folder.read("Оценки/Итоговые оценки - Иванов_Петров_ 2.htm"), MarksPage::bytes("Иванов", HostileMarks));
    EXPECT_THROW(core.exportPage(" ", "Иванов", HostileMarks), PageFileNameError);
}

// The columns pass through unchanged, both date cells are reformatted, StudySessionID gets braces
// and a null ProtocolID becomes "". A one-cell row stays one cell: unlike the page, nothing is
// padded here.
TEST_F(MarksCore, SessionsShowIdentifiersInBracesAndDates)
{
    SqlResult result{{"Статус", "Код предмета", "Название предмета", "Процентов", "Оценка", "Начато", "Закончено",
                      "StudySessionID", "ProtocolID", "Hash"},
                     {{SqlValue("Закрыта"), SqlValue("ИНФ-ТТ-01"), SqlValue("Информатика"), SqlValue("90"),
                       SqlValue("5 (отл.)"), SqlValue("2015-10-12 09:25:20"), SqlValue("2015-10-12 10:02:33"),
                       SqlValue("6E1F0A9C-1"), SqlValue::null(), SqlValue("AB")},
                      {SqlValue("x")}}};
    const ShownTable shown = TestingSessions::shown(result);
    EXPECT_EQ(shown.columns, result.columns);
    EXPECT_THAT(shown.rows[0], ElementsAre("Закрыта", "ИНФ-ТТ-01", "Информатика", "90", "5 (отл.)", "12.10.2015 9:25:20",
                                           "12.10.2015 10:02:33", "{6E1F0A9C-1}", "", "AB"));
    EXPECT_THAT(shown.rows[1], ElementsAre("x"));
}

// The tracing against scripted answers: where it stops and what it writes.
struct TraceCase {
    const char* name;
    std::string identifier;
    // These four flags decide which scripted look-ups return a row. Each one only matters once the
    // previous look-up has found something.
    bool sessionFound;
    bool protocolled;
    bool registerFound;
    bool progressFound;
    TraceEnd end;
    std::vector<std::string> log;
};

class MarkTraceSteps : public ::testing::TestWithParam<TraceCase>, protected AcademicFixture {};

// The session row returns the protocol as "{7B2C-1}", and the register row returns "{8C3D-1}". The
// next statements, however, are scripted with the bare ids, so the tracing has to strip the braces
// before building each look-up. The product and contract ids for the register query come from that
// same session row.
TEST_P(MarkTraceSteps, StopsWhereTheMarkIsMissing)
{
    const TraceCase& c = GetParam();
    const std::string session = MarkStatements::traceSession(c.identifier);
    const std::string registerMark = MarkStatements::traceRegisterMark("7B2C-1", "5105", "2006");
    const std::string progressMark = MarkStatements::traceProgressMark("8C3D-1");
    std::vector<SqlRow> sessionRows;
    if (c.sessionFound)
        sessionRows.push_back({c.protocolled ? SqlValue("{7B2C-1}") : SqlValue::null(), SqlValue("2006"), SqlValue("5105")});
    sql.answer(session, {"ProtocolID", "StudyContractID", "TPID"}, sessionRows);
    sql.answer(registerMark, {"ModMarkID"}, c.registerFound ? std::vector<SqlRow>{{SqlValue("{8C3D-1}")}} : std::vector<SqlRow>{});
    sql.answer(progressMark, {"ModMarkID"}, c.progressFound ? std::vector<SqlRow>{{SqlValue("8C3D-1")}} : std::vector<SqlRow>{});
    RecordingLogSink log;

    EXPECT_EQ(MarkTrace(context, log).run(c.identifier), c.end);
    EXPECT_EQ(log.lines(), c.log);
    // Every statement goes through the dbRORUDResult connection. The register and progress
    // look-ups reach their databases only through their own leading Use line.
    for (const RecordedStatement& sent : sql.recorded())
        EXPECT_THAT(sent.connectionString, HasSubstr("Initial Catalog=dbRORUDResult;"));
    const auto statements = sql.statements();
    const auto sends = [&](const std::string& s) { return std::count(statements.begin(), statements.end(), s); };
    // When the progress mark is missing, its look-up is sent twice. When the tracing completes, it
    // is sent once. In every earlier stop it is never sent.
    EXPECT_EQ(sends(progressMark), c.end == TraceEnd::ProgressMarkMissing ? 2 : c.end == TraceEnd::Complete ? 1 : 0);
}

// Log lines are compared exactly, so the trailing space in InResult, and its absence in the two
// lines after it, are part of the expected text.
const std::string Start = "Запуск трассировки 6E1F0A9C-1";
const std::string InResult = "Проверка оценки в dbRORUDResult: ";
const std::string InRegister = "Проверка оценки в dbProgressRegister:";
const std::string InProgress = "Проверка оценки в dbProgress:";
const std::string Missing = "Оценка не найдена в этой базе.";

// Each case sets one more found flag than the one before, so each step in the chain is shown to
// stop the tracing with its own TraceEnd and its own last advice line.
INSTANTIATE_TEST_SUITE_P(
    Steps, MarkTraceSteps,
    ::testing::Values(
        TraceCase{"NoIdentifier", "", false, false, false, false, TraceEnd::NoIdentifier,
                  {"Не указан идендификатор оценки для проверки.", "Трассировка закончена."}},
        TraceCase{"SessionMissing", "6E1F0A9C-1", false, false, false, false, TraceEnd::SessionMissing,
                  {Start, InResult, "   ", Missing, "Трассировка закончена."}},
        TraceCase{"NotProtocolled", "6E1F0A9C-1", true, false, false, false, TraceEnd::NotProtocolled,
                  {Start, InResult, "   Проверка на создание протокола...", "   ", "Оценка не запротоколирована. ",
                   "Создайте протокол через Zaduzu --> Создание протоколов.", "Трассировка закончена."}},
        TraceCase{"RegisterMarkMissing", "6E1F0A9C-1", true, true, false, false, TraceEnd::RegisterMarkMissing,
                  {Start, InResult, "   Проверка на создание протокола... ОК", InRegister, "   Проверка оценки...", "   ",
                   Missing, "Попробуйте пересоздать протокол оценки.", "Трассировка закончена."}},
        TraceCase{"NotExportedYet", "6E1F0A9C-1", true, true, true, false, TraceEnd::ProgressMarkMissing,
                  {Start, InResult, "   Проверка на создание протокола... ОК", InRegister, "   Проверка оценки... ОК",
                   InProgress, "   Проверка оценки...", "   ", Missing, "Произведите экспорт оценок через Импорт-Экспорт.",
                   "Трассировка закончена."}},
        TraceCase{"Complete", "6E1F0A9C-1", true, true, true, true, TraceEnd::Complete,
                  {Start, InResult, "   Проверка на создание протокола... ОК", InRegister, "   Проверка оценки... ОК",
                   InProgress, "   Проверка оценки... ОК", "Трассировка закончена."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failing look-up propagates as SqlError instead of being logged, and the finished line is never
// written.
TEST_F(MarksCore, AFailedLookUpIsThrownAndTheTracingDoesNotClaimToHaveFinished)
{
    sql.fail(MarkStatements::traceSession("6E1F0A9C-1"), "Login failed for user 'demo'.");
    RecordingLogSink log;
    EXPECT_THROW(MarkTrace(context, log).run("6E1F0A9C-1"), SqlError);
    EXPECT_FALSE(log.contains(MarkTrace::FinishedLine));

    // A session row whose product id is not a number stops at the register look-up.
    AcademicFixture other;
    other.sql.answer(MarkStatements::traceSession("S"), {"ProtocolID", "StudyContractID", "TPID"},
                     {{SqlValue("P"), SqlValue("2006"), SqlValue("51'05")}});
    RecordingLogSink otherLog;
    // "51'05" is refused while the register statement is being built, so only the session look-up
    // reached sql.
    EXPECT_THROW(MarkTrace(other.context, otherLog).run("S"), SqlInputError);
    EXPECT_EQ(other.sql.statements().size(), 1u);
}

}  // namespace
}  // namespace zt::test
