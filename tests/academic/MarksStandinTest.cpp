// The marks viewers and the tracing through the real ODBC adapter and FreeTDS driver
// against the TDS stand-in: the statements that reached the server, in order, and the
// exported page byte for byte, for a small branch whose texts are hostile; and the demo
// branch, which answers every statement of the three windows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/BracedId.h"
#include "academic/core/MarkProgress.h"
#include "academic/core/MarkTrace.h"
#include "academic/core/TestingSessions.h"
#include "common/TextCodec.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// One contract whose student, products and marks carry markup, ampersands, quotes and
// slashes; one session that traces through.
const char* const HostileBranch = R"json({
 "rules": [
  {"regex": "SELECT     StudyContract\\.StudyContractID[\\s\\S]*",
   "results": [{"columns": [{"name": "StudyContractID", "type": "int"}, {"name": "Surname", "type": "nvarchar"},
                            {"name": "Name", "type": "nvarchar"}, {"name": "SecName", "type": "nvarchar"},
                            {"name": "ContractNumber", "type": "nvarchar"}],
                "rows": [[4242, "<script>alert('x')</script>", "Анна & Co", "\"Ольга\"", "305/14:01"]]}]},
  {"regex": "SELECT     dbCatalog\\.dbo\\.TrainingProduct\\.TPCode AS \\[Код предмета\\], [\\s\\S]*FROM         ModMark[\\s\\S]*",
   "database": "dbProgress",
   "results": [{"columns": [{"name": "Код предмета", "type": "nvarchar"}, {"name": "Название предмета", "type": "nvarchar"},
                            {"name": "Name", "type": "nvarchar"}, {"name": "Тип дисциплины", "type": "nvarchar"},
                            {"name": "Дата", "type": "datetime"}],
                "rows": [["<b>ЭКО</b>", "Право & 'экономика' / \"основы\"", "5 (отл.)", "Экзамен", "2014-12-22 00:00:00"],
                         ["ИСТ-З-01", "История", "зачет", null, "2015-06-19 14:30:00"]]}]},
  {"regex": "SELECT     StudySessionStatus\\.StatusName[\\s\\S]*",
   "results": [{"columns": [{"name": "Статус", "type": "nvarchar"}, {"name": "Код предмета", "type": "nvarchar"},
                            {"name": "Название предмета", "type": "nvarchar"}, {"name": "Процентов", "type": "float"},
                            {"name": "Оценка", "type": "nvarchar"}, {"name": "Начато", "type": "datetime"},
                            {"name": "Закончено", "type": "datetime"}, {"name": "StudySessionID", "type": "nvarchar"},
                            {"name": "ProtocolID", "type": "nvarchar"}, {"name": "Hash", "type": "nvarchar"}],
                "rows": [["Закрыта", "<i>", "A & B", 45.5, "2 (неуд.)", "2015-01-12 15:28:27", "2015-01-12 16:05:40",
                          "S'1%_[", null, "h/1"]]}]},
  {"regex": "SELECT     ProtocolID, StudyContractID, TPID[\\s\\S]*",
   "results": [{"columns": [{"name": "ProtocolID", "type": "nvarchar"}, {"name": "StudyContractID", "type": "int"},
                            {"name": "TPID", "type": "int"}],
                "rows": [["P'1", 4242, 5105]]}]},
  {"regex": "SELECT ModMarkID[\\s\\S]*", "results": [{"columns": [{"name": "ModMarkID", "type": "nvarchar"}],
                                                    "rows": [["{M'1}"]]}]}
 ]
})json";

struct StandinBranch : AcademicFixture {
    explicit StandinBranch(const std::vector<std::filesystem::path>& scripts) : standin(scripts)
    {
        useSql(odbc);
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
    }
    StandinProcess standin;
    OdbcSqlClient odbc;
};

TEST(MarksStandin, HostileTextsReachThePageEscapedAndTheStatementsStayLiterals)
{
    TempFolder scripts;
    StandinBranch branch({scripts.write("hostile.json", HostileBranch)});
    MarkProgress marks(branch.context);
    TestingSessions sessions(branch.context);
    RecordingLogSink log;

    // loadContracts sends the contract list, which the first rule answers with its single row for
    // contract 4242.
    const std::vector<StudentContract> contracts = marks.loadContracts();
    ASSERT_EQ(contracts.size(), 1u);
    const std::string student = contracts[0].fullName();
    // fullName joins surname, name and second name with single spaces and leaves markup,
    // ampersands and quotes untouched. Escaping happens only when a page is written.
    EXPECT_EQ(student, "<script>alert('x')</script> Анна & Co \"Ольга\"");
    // The Module marks of contract 4242 come from dbProgress, the one database the ModMark rule
    // answers in. They give two rows, and the second row has a null discipline type.
    const ShownTable shown = marks.marks(MarkTable::Module, "dbProgress", contracts[0].contractId);
    marks.exportPage(MarkProgress::fileName(MarkTable::Module, student), student, shown);
    // The sessions view loads the contracts with the same statement, which is why the contract
    // list appears twice among the sent batches.
    EXPECT_EQ(sessions.loadContracts(), contracts);
    // The flags are in the order the demo test names them: failedOnly true, allStudents false,
    // hide true, byEnd false. The last field is contract 4242.
    const ShownTable tested = sessions.sessions({true, false, true, false, "4242"});
    ASSERT_EQ(tested.rows.size(), 1u);
    // The float 45.5 is shown as "45.5" and datetimes as dd.mm.yyyy hh:mm:ss. The session id comes
    // back wrapped in braces, and the null protocol id becomes an empty string.
    EXPECT_THAT(tested.rows[0], ElementsAre("Закрыта", "<i>", "A & B", "45.5", "2 (неуд.)", "12.01.2015 15:28:27",
                                            "12.01.2015 16:05:40", "{S'1%_[}", "", "h/1"));
    // BracedId::bare turns "{S'1%_[}" back into S'1%_[. The trace then takes protocol P'1, TPID
    // 5105 and contract 4242 from the ProtocolID rule, and {M'1} from the ModMarkID rule, which
    // becomes M'1. Every step is answered, so it ends Complete.
    EXPECT_EQ(MarkTrace(branch.context, log).run(BracedId::bare(tested.rows[0][TestingSessions::SessionIdColumn])),
              TraceEnd::Complete);

    EXPECT_EQ(branch.standin.batchTexts(),
              (std::vector<std::string>{AcademicStatements::contractList(),
                                        MarkStatements::marks(MarkTable::Module, "dbProgress", "4242"),
                                        AcademicStatements::contractList(),
                                        MarkStatements::sessions({true, false, true, false, "4242"}),
                                        MarkStatements::traceSession("S'1%_["),
                                        MarkStatements::traceRegisterMark("P'1", "5105", "4242"),
                                        MarkStatements::traceProgressMark("M'1")}))
        << branch.standin.diagnostics();
    // The session id reaches the server only as a literal. The quote is doubled, and %, _ and [
    // are each put in brackets, so S'1%_[ becomes 'S''1[%][_][[]' and a LIKE cannot read them as
    // wildcards.
    EXPECT_EQ(MarkStatements::traceSession("S'1%_[").substr(MarkStatements::traceSession("S'1%_[").rfind('\n') + 1),
              "'S''1[%][_][[]'");

    // The file name lost the slash and the colon of the student's name; the page is whole.
    const std::string name = "Оценки кроме итоговых - <script>alert('x')<_script> Анна & Co \"Ольга\".htm";
    // The page is stored in cp1251 and decoded here, with CRLF line ends. <, >, & and " are
    // escaped in the student line and in every cell, while apostrophes are not. A datetime at
    // midnight shows only its date, 22.12.2014, while 14:30 keeps its time, and the null type cell
    // stays empty.
    EXPECT_EQ(TextCodec::cp1251ToUtf8(branch.folder.read(std::string("Оценки/") + name)),
              "<html> <Body>\r\n"
              "Студент: &lt;script&gt;alert('x')&lt;/script&gt; Анна &amp; Co &quot;Ольга&quot;\r\n"
              "<table width=100% border=1>\r\n"
              "<tr><td>Код предмета</td><td>Название предмета</td><td>Оценка</td><td>Тип дисциплины</td><td>Дата</td>\r\n"
              "<tr><td>&lt;b&gt;ЭКО&lt;/b&gt;</td><td>Право &amp; 'экономика' / &quot;основы&quot;</td><td>5 (отл.)</td>"
              "<td>Экзамен</td><td>22.12.2014</td></tr>\r\n"
              "<tr><td>ИСТ-З-01</td><td>История</td><td>зачет</td><td></td><td>19.06.2015 14:30:00</td></tr>\r\n"
              "</table></body> </html>\r\n");
}

// The demo branch: every statement the three windows send is answered, and the tracings
// stop where the demo says.
TEST(MarksStandin, TheDemoAnswersEveryStatementOfTheThreeWindows)
{
    StandinBranch branch({ZT_DEMO_SQL_DIR});
    MarkProgress marks(branch.context);
    TestingSessions sessions(branch.context);
    const std::vector<StudentContract> contracts = marks.loadContracts();
    ASSERT_EQ(contracts.size(), 10u);

    std::map<std::string, std::size_t> markCounts;
    // Rows are summed over both databases, both tables and all ten contracts. Only lower bounds
    // are checked, so the totals need not match the demo exactly.
    for (const char* database : {"dbProgress", "dbProgressArchive"})
        for (const auto& contract : contracts)
            for (MarkTable table : {MarkTable::Module, MarkTable::Final})
                markCounts[database] += marks.marks(table, database, contract.contractId).rows.size();
    EXPECT_GT(markCounts["dbProgress"], 10u);
    EXPECT_GT(markCounts["dbProgressArchive"], 3u);
    // A database the demo does not serve fails with SqlError rather than giving an empty table.
    EXPECT_THROW(marks.marks(MarkTable::Module, "dbProgressOld", "2001"), SqlError);

    std::size_t failed = 0;
    // Every contract with all eight flag combinations when one student is asked for, and only the
    // first contract when all students are: 10·8 + 1·8 = 88 calls in all.
    for (bool allStudents : {false, true})
        for (const auto& contract : allStudents ? std::vector<StudentContract>{contracts[0]} : contracts)
            for (bool failedOnly : {false, true})
                for (bool hide : {false, true})
                    for (bool byEnd : {false, true}) {
                        const ShownTable shown = sessions.sessions({failedOnly, allStudents, hide, byEnd, contract.contractId});
                        // The count of the failed, all-students, unhidden list is kept. The byEnd
                        // loop writes it twice, and the byEnd true pass is the one that stays.
                        if (failedOnly && allStudents && !hide)
                            failed = shown.rows.size();
                    }
    EXPECT_GE(failed, 4u);

    std::map<TraceEnd, int> ends;
    // Every session of the unfiltered all-students list is traced with its own log. The result is
    // tallied by the stage at which the trace stopped.
    for (const auto& row : sessions.sessions({false, true, false, true, ""}).rows) {
        RecordingLogSink log;
        ++ends[MarkTrace(branch.context, log).run(BracedId::bare(row[TestingSessions::SessionIdColumn]))];
    }
    EXPECT_GT(ends[TraceEnd::Complete], 5);
    // Each early stop must occur at least once; on failure the stop is printed as its number.
    for (TraceEnd stop : {TraceEnd::SessionMissing, TraceEnd::NotProtocolled, TraceEnd::RegisterMarkMissing,
                          TraceEnd::ProgressMarkMissing})
        EXPECT_GE(ends[stop], 1) << static_cast<int>(stop);
    // Each batch counts the statements it had no rule for, and the diagnostics list them when the
    // sum is not zero.
    int unanswered = 0;
    for (const auto& batch : branch.standin.batches())
        unanswered += batch.unanswered;
    EXPECT_EQ(unanswered, 0) << branch.standin.diagnostics();
}

}  // namespace
}  // namespace zt::test
