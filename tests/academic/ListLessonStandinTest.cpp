// One group report end to end: the demo branch's answers served by the TDS stand-in,
// reached through the real ODBC adapter and FreeTDS driver. Checks the statements that
// reached the server, in order, and the page written for the student with a re-credit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/ListLesson.h"
#include "common/TextCodec.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// Runs ListLesson end to end over ODBC against a StandinProcess that serves answers from the demo
// SQL folder and records every batch it receives. The group test builds the reports for a whole
// group. It compares the recorded batches with the statements each contract should send, per
// contract in order and overall as a sorted list with counts, and compares one written page in
// full. The parameterised DemoReport suite shares one StandinProcess across its cases and checks
// how the filter options change the lessons found and their marks.
TEST(ListLessonStandin, AGroupReportSendsEachContractsStatementsAndWritesItsPages)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    OdbcSqlClient odbc;
    AcademicFixture f;
    f.useSql(odbc);
    // Every database of the profile points at the one server, so statements for any database reach
    // the same process and are recorded together.
    f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
    f.settings.showSqlQuery = false;
    RecordingLogSink log;
    RecordingLogSink localBaseLog;
    NullProgress progress;
    ListLesson core(f.context, log, progress, localBaseLog);

    const std::vector<StudentContract> group = core.groupStudents("ЭК-14-1");
    // Four contracts are expected; on failure the log is printed to show why the group query went
    // wrong.
    ASSERT_EQ(group.size(), 4u) << ::testing::PrintToString(log.lines());
    ListLessonOptions options;
    options.kind = ReportKind::Debts;
    options.grouping = ReportGrouping::ByDiscipline;
    options.filter.kinds = {{"Тест", "1", true}, {"Контрольная работа", "2", true}, {"Экзамен", "3", true},
                            {"Зачет", "4", true}, {"Курсовая работа", "5", true}};
    options.withTestingSystem = true;
    options.markBases = {"dbProgress"};
    // One target per contract, each with its own file name; build runs them all.
    const std::vector<ReportTarget> targets = ListLesson::groupTargets(group);
    core.build(options, targets, true);

    // The contracts are gathered a few at a time: the group's statement comes first, each
    // contract's statements keep their order, and together they are exactly these.
    const std::vector<std::string> sent = standin.batchTexts();
    ASSERT_FALSE(sent.empty()) << standin.diagnostics();
    EXPECT_EQ(sent.front(), ListLessonStatements::groupStudents("ЭК-14-1"));
    std::vector<std::string> expected{ListLessonStatements::groupStudents("ЭК-14-1")};
    for (const auto& student : group) {
        const std::string& id = student.contractId;
        const std::vector<std::string> own{
            AcademicStatements::individualPlan(id), ListLessonStatements::extract(id, options.filter),
            ListLessonStatements::reCredits(id), ListLessonStatements::moduleMarks("dbProgress", id),
            ListLessonStatements::controlMarks("dbProgress", id), ListLessonStatements::testingResults(id)};
        std::vector<std::string> sentForContract;
        // Keeps, in the order sent, only the batches among this contract's six statements.
        // Interleaving with other contracts is ignored, but their relative order must hold.
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(sentForContract), [&](const std::string& text) {
            return std::find(own.begin(), own.end(), text) != own.end();
        });
        EXPECT_EQ(sentForContract, own) << id;
        expected.insert(expected.end(), own.begin(), own.end());
    }
    // Sorting both sides compares the whole list with counts, so no statement may be missing,
    // repeated or extra.
    std::vector<std::string> sortedSent = sent;
    std::sort(sortedSent.begin(), sortedSent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedSent, expected) << standin.diagnostics();
    EXPECT_FALSE(log.contains(ListLesson::FailedLine)) << ::testing::PrintToString(log.lines());

    const auto folder = f.folder.path() / "Отчеты по академическим задолженностям";
    for (const auto& target : targets)
        EXPECT_TRUE(std::filesystem::exists(folder / (target.fileName + ".htm"))) << target.fileName;
    // Each of the four written pages is opened once.
    EXPECT_EQ(f.launcher.opened.size(), 4u);

    // The namesake with the re-credited exam: only the second season's lessons are debts.
    const std::string page = TextCodec::cp1251ToUtf8(
        f.folder.read("Отчеты по академическим задолженностям/Академ. задолженность Белов Игорь Николаевич (305-14-0102).htm"));
    // Opening of a discipline table, joined into the expected page below.
    const std::string table = "<table border=1 width=100%><tr> <td> <b>";
    // The bytes are decoded from CP1251 before comparing. Lines end with CR LF, both season
    // headers appear, and one discipline table lists the two debts.
    EXPECT_EQ(page,
              "<html> <Head> <Title> Список академических задолженностей Белов Игорь Николаевич</Title> <meta "
              "http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"> <meta "
              "http-equiv=\"Content-Language\" content=\"ru\"></Head> <Body>\r\n"
              "<p align=right> <font size =1 > Отчет сгенерирован программой <br>Зарвел-ИК Beta ver. 1.0.0</font></p>\r\n"
              "<p align=center><font size =5 ><b> Список академиских задолженностей </b><br>Белов Игорь Николаевич</font></p>\r\n"
              "<b> Номер контракта: </b>305-14-0102<br>\r\n"
              "<b> Дата и время формирования </b>: 07.03.2015 09:05:04<br>\r\n"
              "<table border=1 width=100%><tr> <td align=center> <b> Сезон 2014-9 <b></td></td></tr>\r\n"
              "<table border=1 width=100%><tr> <td align=center> <b> Сезон 2015-2 <b></td></td></tr>\r\n" +
                  table +
                  "Высшая математика <b></td> <td width=\"200\"> <b>Модуль</b> </td> <td width=\"200\"> <b>Номер "
                  "занятия</b> </td></tr>\r\n"
                  "<tr><td>Контрольная работа</td> <td>Модуль 1</td><td>1</td></tr>\r\n"
                  "<tr><td>Экзамен (Билетный: МАТ-БЭ-02)</td> <td>Модуль 2</td><td>1</td></tr>\r\n"
                  "</table>\r\n"
                  "</body></html>\r\n");
}

// Single reports on the demo branch with the options that change the extract statement:
// every variant is answered, and the marks come from where the demo keeps them.
struct DemoCase {
    const char* name;
    StudentContract contract;
    // quickLaunch, ignorePlan and season go into the extract filter, and each changes the extract
    // statement.
    bool quickLaunch;
    bool ignorePlan;
    const char* season;
    // Expected number of lesson rows after the report.
    std::size_t lessons;
    std::string lessonId;  // a lesson to look at
    // Expected mark text and personal lesson id of the lessonId row; not checked when lessonId is
    // empty.
    std::string mark;
    std::string personalLessonId;
};

class DemoReport : public ::testing::TestWithParam<DemoCase> {
protected:
    // One process is started before the first case and deleted after the last, so the cases do not
    // each pay for a start.
    static void SetUpTestSuite() { standin = new StandinProcess({ZT_DEMO_SQL_DIR}); }
    static void TearDownTestSuite() { delete standin; }
    static StandinProcess* standin;
};

// Stays null until SetUpTestSuite runs.
StandinProcess* DemoReport::standin = nullptr;

TEST_P(DemoReport, IsAnsweredAndFindsTheMarks)
{
    const DemoCase& c = GetParam();
    OdbcSqlClient odbc;
    AcademicFixture f;
    f.useSql(odbc);
    f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin->port()) + ";User ID=demo;Password=demo;");
    RecordingLogSink log;
    RecordingLogSink localBaseLog;
    NullProgress progress;
    ListLesson core(f.context, log, progress, localBaseLog);
    ListLessonOptions options;
    options.kind = ReportKind::Extract;
    // The fields are, in order: quick launch, ignore plan, the two chosen kinds and the season.
    options.filter = {c.quickLaunch, c.ignorePlan, {{"Тест", "1", true}, {"Зачет", "4", true}}, c.season};
    options.withTestingSystem = true;
    options.markBases = {"dbProgress"};

    // report returns false on failure; the log is printed so the failing step is visible.
    ASSERT_TRUE(core.report(options, {c.contract, "demo"})) << ::testing::PrintToString(log.lines());
    ASSERT_EQ(core.lessons().size(), c.lessons);
    // Cases without a lesson to look at stop after the count. For example, the contract without an
    // individual plan gives zero rows unless ignorePlan is set.
    if (c.lessonId.empty())
        return;
    const auto lesson = std::find_if(core.lessons().begin(), core.lessons().end(),
                                     [&](const LessonRow& row) { return row.lessonId == c.lessonId; });
    ASSERT_NE(lesson, core.lessons().end());
    EXPECT_EQ(lesson->mark, c.mark);
    EXPECT_EQ(lesson->personalLessonId, c.personalLessonId);
}

const StudentContract Yolkin{"2006", "Ёлкин", "Артём", "Сергеевич", "305-15-0101"};
const StudentContract Danilova{"2005", "Данилова", "Светлана", "Игоревна", "305-14-0202"};
const StudentContract Volkova{"2003", "Волкова", "Екатерина", "Дмитриевна", "305-14-0103"};
const StudentContract AndreevaSecond{"2010", "Андреева", "Анна", "Павловна", "305-15-0103"};

// The case name becomes the test name. The two cases on one contract show the plan check: without
// ignorePlan it gives 0 rows, with ignorePlan and a season it gives 4.
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoReport,
    ::testing::Values(DemoCase{"TestingSystemOnlyWithQuickLaunch", Yolkin, true, false, "2015-9", 3, "7006", "", "20061"},
                      DemoCase{"TestingSystemOnly", Yolkin, false, false, "", 6, "7005", "5 (отл.)", ""},
                      DemoCase{"NoIndividualPlan", Danilova, false, false, "", 0, "", "", ""},
                      DemoCase{"NoIndividualPlanIgnored", Danilova, false, true, "2015-2", 4, "7009", "5 (отл.)", ""},
                      DemoCase{"ControlLessonMark", Volkova, false, false, "2015-2", 2, "7003", "зачет", ""},
                      DemoCase{"ReCreditOnTheSecondContract", AndreevaSecond, true, true, "", 6, "7005", "5 (отл.)", ""},
                      DemoCase{"SeasonWithoutLessons", AndreevaSecond, false, false, "2014-9", 0, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zt::test
