// The performance and debt report against the scripted client: the activation's lists and
// their failures, the stages of one report with the precedence of the marks, the product
// hand-over, failures, the group build over study contracts and Stop, and the marks
// database list of the local base.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>

#include <nlohmann/json.hpp>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/LessonMarks.h"
#include "academic/core/ListLesson.h"
#include "common/TextCodec.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/Progress.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Row = SqlRow;

// Tests ListLesson and LessonMarks against the fixture's scripted client, which answers each
// statement by its exact text and records what was sent. scriptStudent gives a contract a
// five-lesson extract plus marks from re-credits, two marks databases with module and control
// passes, and the testing system, so one report exercises every marks source. The hand-over hook
// collects archive lists in handedOver. Group tests use an onGroupStudent hook that presses
// StopSwitch, and they compare builds run one contract at a time with builds run several at once.
// The load tests cover loadLists, reloadKinds and saving the marks database list.
const std::vector<std::string> MarkColumns{"LessonID", "MarkKindID", "DocNumber", "CreateDate"};
// Column order of the extract answer; TPID names the product whose archive, TPID plus ".zip", is
// handed over.
const std::vector<std::string> ExtractColumns{"Code",      "Season",   "Код",  "Дисциплина", "НомМод",      "LessonNumber",
                                              "ТипМодуля", "TPCode",   "TPID", "LessonSubkindID", "ModDiscipID", "LessonID"};

// A NULL cell for the scripted rows.
SqlValue null()
{
    return SqlValue::null();
}

// A progress whose Stop can be pressed from a hook.
class StopSwitch : public Progress {
public:
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return pressed; }
    // Atomic so the hook's write and the reads through stopRequested need no lock when contracts
    // are gathered in parallel.
    std::atomic<bool> pressed{false};
};

class ListLessonTest : public ::testing::Test, protected AcademicFixture {
protected:
    ListLessonTest()
    {
        settings.showSqlQuery = false;
        // Each hand-over appends its list, so handedOver gets one entry per hand-over, and an
        // empty entry when there is nothing to hand over.
        core.setProductHandOver([this](const std::vector<std::string>& archives) { handedOver.push_back(archives); });
    }

    // The contract most tests report on; its id 2001 is the one scriptStudent is called with.
    StudentContract andreeva{"2001", "Андреева", "Анна", "Павловна", "305-14-0101"};

    ListLessonOptions options()
    {
        ListLessonOptions chosen;
        chosen.kind = ReportKind::Debts;
        chosen.grouping = ReportGrouping::ByDiscipline;
        chosen.filter.kinds = {{"Тест", "1", true}, {"Контрольная работа", "2", true}, {"Экзамен", "3", true},
                               {"Зачет", "4", true}};
        chosen.withTestingSystem = true;
        // The blank middle entry is skipped: the log below names only dbProgress and dbProgress2.
        chosen.markBases = {"dbProgress", "  ", "dbProgress2"};
        // MissingOnly leaves out archives already present in a content folder, as the first test
        // shows with 5101.zip.
        chosen.handOver = ProductHandOverChoice::MissingOnly;
        return chosen;
    }

    // Scripts every statement one report sends for a contract. The extract statement is built from
    // the filter, so it must be scripted with the same options the report then uses.
    void scriptStudent(const std::string& id, const ListLessonOptions& chosen)
    {
        sql.answer(AcademicStatements::individualPlan(id), {"Name", "CurDiscipID"}, {{SqlValue("Экономика"), SqlValue("11")}});
        sql.answer(ListLessonStatements::extract(id, chosen.filter), ExtractColumns,
                   {
                       {SqlValue("51-14-09"), SqlValue("2014-9"), SqlValue("ЭКО01"), SqlValue("Экономическая теория"),
                        SqlValue("Модуль 1"), SqlValue("1"), SqlValue("Тест"), SqlValue("ТТ-ЭКО"), SqlValue("5101"),
                        SqlValue("1"), SqlValue("601"), SqlValue("7001")},
                       {SqlValue("51-14-09"), SqlValue("2014-9"), SqlValue("ЭКО01"), SqlValue("Экономическая теория"),
                        SqlValue("Модуль 2"), SqlValue("2"), SqlValue("Экзамен"), SqlValue("ЭКО-БЭ"), SqlValue("5102"),
                        SqlValue("3"), SqlValue("601"), SqlValue("7002")},
                       {SqlValue("51-14-09"), SqlValue("2014-9"), SqlValue("МАТ01"), SqlValue("Высшая математика"),
                        SqlValue("Модуль 1"), SqlValue("1"), SqlValue("Контрольная работа"), null(), null(), SqlValue("2"),
                        SqlValue("602"), SqlValue("7003")},
                       {SqlValue("51-14-09"), SqlValue("2015-2"), SqlValue("ИНФ01"), SqlValue("Информатика"),
                        SqlValue("Модуль 1"), SqlValue("1"), SqlValue("Тест"), SqlValue("ТТ-ИНФ"), SqlValue("5105"),
                        SqlValue("1"), SqlValue("603"), SqlValue("7005")},
                       {SqlValue("51-14-09"), SqlValue("2015-2"), SqlValue("ИНФ01"), SqlValue("Информатика"),
                        SqlValue("Модуль 2"), SqlValue("2"), SqlValue("Зачет"), SqlValue("ТТ-ИНФ-2"), SqlValue("5106"),
                        SqlValue("4"), SqlValue("603"), SqlValue("7006")},
                   });
        sql.answer(ListLessonStatements::reCredits(id), MarkColumns,
                   {{SqlValue("7002"), SqlValue("5"), SqlValue("ПЗ-1"), SqlValue("2014-11-01 00:00:00")}});
        sql.answer(ListLessonStatements::moduleMarks("dbProgress", id), MarkColumns,
                   {{null(), SqlValue("5"), SqlValue("П-0"), SqlValue("2014-10-01 00:00:00")},
                    {SqlValue("7002"), SqlValue("3"), SqlValue("П-1"), SqlValue("2014-12-01 00:00:00")},
                    {SqlValue("7001"), SqlValue("9"), SqlValue("П-9"), SqlValue("2014-12-02 00:00:00")},
                    {SqlValue("7001"), SqlValue("4"), SqlValue("П-2"), SqlValue("2014-12-03 00:00:00")}});
        sql.answer(ListLessonStatements::controlMarks("dbProgress", id), MarkColumns,
                   {{SqlValue("7001"), SqlValue("6"), SqlValue("П-К"), SqlValue("2014-12-20 00:00:00")}});
        sql.answer(ListLessonStatements::moduleMarks("dbProgress2", id), MarkColumns,
                   {{SqlValue("7003"), SqlValue("4"), SqlValue("П-3"), SqlValue("2014-12-21 00:00:00")},
                    {SqlValue("7003"), SqlValue("5"), SqlValue("П-4"), SqlValue("2014-12-22 00:00:00")}});
        sql.answer(ListLessonStatements::controlMarks("dbProgress2", id), MarkColumns, {});
        sql.answer(ListLessonStatements::testingResults(id), {"LessonID", "MarkKindID"},
                   {{SqlValue("7005"), SqlValue("5")}});
    }

    // Path of the sound played for an event number, under the folder's Sound directory.
    std::string soundFile(int event) const
    {
        return (folder.path() / "Sound" / ("event" + std::to_string(event) + ".wav")).string();
    }

    RecordingLogSink log;
    RecordingLogSink localBaseLog;
    StopSwitch progress;
    ListLesson core{context, log, progress, localBaseLog};
    std::vector<std::vector<std::string>> handedOver;
};

TEST_F(ListLessonTest, OneReportRunsTheStagesWithTheMarksInTheirPrecedence)
{
    const ListLessonOptions chosen = options();
    scriptStudent("2001", chosen);
    folder.write("Content/5101.zip", "zip");
    settings.contentFolders = {(folder.path() / "Content").string()};

    ASSERT_TRUE(core.report(chosen, {andreeva, "Академ. задолженность Андреева Анна Павловна"}));

    const auto& rows = core.lessons();
    ASSERT_EQ(rows.size(), 5u);
    // Mark, protocol number and protocol date of row i, the three fields the marks passes fill.
    auto marks = [&](std::size_t i) { return std::vector<std::string>{rows[i].mark, rows[i].protocolNumber, rows[i].protocolDate}; };
    EXPECT_EQ(marks(0), (std::vector<std::string>{"зачет", "П-К", "2014-12-20 00:00:00"}));  // kind 9 first, control fills
    EXPECT_EQ(marks(1), (std::vector<std::string>{"5 (отл.)", "ПЗ-1", "2014-11-01 00:00:00"}));  // re-credit wins
    EXPECT_EQ(marks(2), (std::vector<std::string>{"4 (хор.)", "П-3", "2014-12-21 00:00:00"}));  // earliest of a pass
    EXPECT_EQ(marks(3), (std::vector<std::string>{"5 (отл.)", "", ""}));  // testing system: no protocol
    EXPECT_EQ(marks(4), (std::vector<std::string>{"", "", ""}));  // a незачет is no mark
    // The control-work row has a NULL TPID, so it has no product and adds no archive.
    EXPECT_EQ(rows[2].productId, "");

    // The stages appear in order. Stage 2 has one block per marks source with its filtered count:
    // 2 from dbProgress, 1 from dbProgress2 and 1 from the testing system. Stage 3 names the
    // single lesson left unmarked, the credit of the second module.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Этап 1: Вытаскиваем выписку для выбранного семестра.", "   ",
                                        "Этап 2: Фильтрация по существующим положительным оценкам в базе.",
                                        "   Фильтрация по перезачетам из базы dbProgress",
                                        "   Фильтрация по обычным занятиям из базы dbProgress",
                                        "   Фильтрация по контрольным занятиям.", "   Всего отфильтровано 2 оценок из этой базы.",
                                        "   Фильтрация по обычным занятиям из базы dbProgress2",
                                        "   Фильтрация по контрольным занятиям.", "   Всего отфильтровано 1 оценок из этой базы.",
                                        "   Фильтрация по положительным оценкам из dbRORUDResult",
                                        "   Всего отфильтровано 1 оценок из этой базы.", "   ", "Этап 3: Сохранение в файл.",
                                        "Информатика, Модуль Модуль 2, Занятие 2", "Готово!", "   ",
                                        "Этап 4: Выгрузка списка продуктов"}));

    // Keeps only the text after the last '=' of each connection string. The plan goes to
    // dbIplanningF and the extract to ContingentF. All six mark statements, including those for
    // dbProgress2 and the testing results, go over the dbProgress connection, and the other
    // databases are only passed to the statement builders.
    std::vector<std::string> databases;
    for (const auto& statement : sql.recorded())
        databases.push_back(statement.connectionString.substr(statement.connectionString.rfind('=') + 1));
    EXPECT_THAT(databases, ElementsAre("dbIplanningF;", "ContingentF;", "dbProgress;", "dbProgress;", "dbProgress;",
                                       "dbProgress;", "dbProgress;", "dbProgress;"));

    const auto file = folder.path() / "Отчеты по академическим задолженностям" /
                      "Академ. задолженность Андреева Анна Павловна.htm";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_THAT(TextCodec::cp1251ToUtf8(folder.read("Отчеты по академическим задолженностям/Академ. задолженность "
                                                    "Андреева Анна Павловна.htm")),
                HasSubstr("\r\n<tr><td>Зачет</td> <td>Модуль 2</td><td>2</td></tr>\r\n"));
    // The written page is opened once.
    EXPECT_THAT(launcher.opened, ElementsAre(file.string()));
    EXPECT_THAT(events.texts(), ElementsAre("Успешно сформировал список долгов для Андреева Анна Павловна"));
    // A successful report plays sound event 6.
    EXPECT_THAT(sound.played(), ElementsAre(soundFile(6)));
    // The archive in the first content folder is not handed over; the lesson without a product adds nothing.
    EXPECT_THAT(handedOver, ElementsAre(ElementsAre("5102.zip", "5105.zip", "5106.zip")));
}

TEST_F(ListLessonTest, EchoesTheStatementsWhenTheOptionIsOn)
{
    settings.showSqlQuery = true;
    ListLessonOptions chosen = options();
    // With All, every lesson with a product hands over its archive: four here.
    chosen.handOver = ProductHandOverChoice::All;
    scriptStudent("2001", chosen);
    ASSERT_TRUE(core.report(chosen, {andreeva, "x"}));
    const auto lines = log.lines();
    // Extract, re-credits, two databases of two passes and the testing system; the plan is not echoed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(50, '-')), 2 * 7);
    EXPECT_THAT(handedOver, ElementsAre(ElementsAre("5101.zip", "5102.zip", "5105.zip", "5106.zip")));
}

TEST_F(ListLessonTest, AFailedReportIsLoggedRecordedNotOpenedAndHandsOverNothingOld)
{
    const ListLessonOptions chosen = options();
    scriptStudent("2001", chosen);
    ASSERT_TRUE(core.report(chosen, {andreeva, "first"}));
    StudentContract other{"2002", "Белов", "Игорь", "Николаевич", "305-14-0102"};
    // The second contract has an empty plan and an extract that fails with a server error.
    sql.answer(AcademicStatements::individualPlan("2002"), {"Name", "CurDiscipID"}, {});
    sql.fail(ListLessonStatements::extract("2002", chosen.filter), "Invalid object name 'Extraction'.");
    // Clears what the first, successful report left, so the checks below see only the second.
    launcher.opened.clear();
    events.clear();
    log.clear();

    EXPECT_FALSE(core.report(chosen, {other, "second"}));

    EXPECT_TRUE(log.contains(ListLesson::FailedLine));
    EXPECT_TRUE(log.contains("   Invalid object name 'Extraction'."));
    EXPECT_TRUE(log.contains("Этап 4: Выгрузка списка продуктов"));
    EXPECT_THAT(events.texts(), ElementsAre("Не смог сформировать академический отчет для Белов Игорь Николаевич"));
    EXPECT_TRUE(launcher.opened.empty());
    ASSERT_EQ(handedOver.size(), 2u);
    EXPECT_TRUE(handedOver[1].empty());
}

TEST_F(ListLessonTest, AMarksDatabaseThatIsNoNameEndsTheReportBeforeAnyStatementUsesIt)
{
    ListLessonOptions chosen = options();
    scriptStudent("2001", chosen);
    // The name contains a closing bracket and further SQL. The report must fail before any
    // statement carrying it is sent, so no recorded statement contains "drop".
    chosen.markBases = {"dbProgress]; drop database ContingentF --"};
    EXPECT_FALSE(core.report(chosen, {andreeva, "x"}));
    for (const auto& statement : sql.statements())
        EXPECT_THAT(statement, ::testing::Not(HasSubstr("drop")));
    EXPECT_TRUE(log.contains(ListLesson::FailedLine));
}

TEST_F(ListLessonTest, WithoutAHookTheProductListIsOnlyLogged)
{
    // No hand-over hook is set on this core, so the four products under All are only counted in
    // the log.
    ListLesson unhooked{context, log, progress, localBaseLog};
    ListLessonOptions chosen = options();
    chosen.handOver = ProductHandOverChoice::All;
    scriptStudent("2001", chosen);
    unhooked.report(chosen, {andreeva, "x"});
    EXPECT_TRUE(log.contains("   Модуль загрузки продуктов недоступен: список из 4 продуктов не передан."));
}

// Namesakes and a student with two contracts: every contract gets its own report and file,
// found by its id, never by the name.
TEST_F(ListLessonTest, AGroupBuildGoesOverItsContractsAndStopsBetweenThem)
{
    // The first two contracts share a full name, so their file names get the contract number
    // appended; the third name is unique and stays plain.
    const std::vector<StudentContract> group{{"3001", "Иванов", "Иван", "Иванович", "305-14-0301"},
                                             {"3002", "Иванов", "Иван", "Иванович", "305-14-0302"},
                                             {"3003", "Кузнецова", "Ольга", "Юрьевна", "305-14-0303"}};
    const std::vector<ReportTarget> targets = ListLesson::groupTargets(group);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].fileName, "Академ. задолженность Иванов Иван Иванович (305-14-0301)");
    EXPECT_EQ(targets[1].fileName, "Академ. задолженность Иванов Иван Иванович (305-14-0302)");
    EXPECT_EQ(targets[2].fileName, "Академ. задолженность Кузнецова Ольга Юрьевна");

    ListLessonOptions chosen = options();
    chosen.kind = ReportKind::Extract;
    for (const auto& student : group)
        scriptStudent(student.contractId, chosen);
    // The hook runs once per contract report. Pressing Stop after the second means the third
    // contract is never started.
    int reports = 0;
    core.setOnGroupStudent([&](const ReportTarget&) {
        if (++reports == 2)
            progress.pressed = true;
    });

    // One contract at a time: nothing of the third is even asked for after the Stop.
    core.setParallelContracts(1);
    core.build(chosen, targets, true);

    EXPECT_TRUE(log.contains("Формируем ведомость на Иванов Иван Иванович"));
    EXPECT_TRUE(log.contains("Формирование отчетов остановлено."));
    EXPECT_FALSE(log.contains("Формируем ведомость на Кузнецова Ольга Юрьевна"));
    const auto statements = sql.statements();
    EXPECT_EQ(statements.front(), AcademicStatements::individualPlan("3001"));
    EXPECT_THAT(statements, ::testing::Contains(AcademicStatements::individualPlan("3002")));
    EXPECT_THAT(statements, ::testing::Not(::testing::Contains(AcademicStatements::individualPlan("3003"))));
    const auto pages = folder.path() / "Отчеты по академической успеваемости";
    EXPECT_TRUE(std::filesystem::exists(pages / (targets[0].fileName + ".htm")));
    EXPECT_TRUE(std::filesystem::exists(pages / (targets[1].fileName + ".htm")));
    // In order: one sound 7, a sound 6 for each of the two finished reports, then sound 3 after
    // the Stop.
    EXPECT_THAT(sound.played(), ElementsAre(soundFile(7), soundFile(6), soundFile(6), soundFile(3)));
}

// A group gathered a few contracts at a time gives what one contract after another gives:
// the same statements, the log lines and hand-overs in the group's order, the same pages,
// also when the earlier contracts answer last and one of them fails.
TEST_F(ListLessonTest, AGroupGatheredInParallelReadsAsOneAfterAnother)
{
    std::vector<StudentContract> group;
    // Seven contracts, 3100 to 3106, with patronymics 0 to 6, so every name and file differs.
    for (int i = 0; i < 7; ++i)
        group.push_back({std::to_string(3100 + i), "Студентов", "Студент", std::to_string(i), "305-14-" + std::to_string(i)});
    const std::vector<ReportTarget> targets = ListLesson::groupTargets(group);
    ListLessonOptions chosen = options();
    chosen.handOver = ProductHandOverChoice::All;
    // The first two contracts answer late, after the later ones.
    for (const auto& [id, delay] : {std::pair{"3100", 150}, std::pair{"3101", 80}}) {
        // Each rule answers its contract's plan statement with one plan row after delay_ms
        // milliseconds: 150 for the first contract and 80 for the second.
        const nlohmann::json late{
            {"sql", AcademicStatements::individualPlan(id)},
            {"delay_ms", delay},
            {"results", {{{"columns", {{{"name", "Name"}, {"type", "nvarchar"}}, {{"name", "CurDiscipID"}, {"type", "int"}}}},
                          {"rows", nlohmann::json::array({nlohmann::json::array({"Экономика", 11})})}}}}};
        sql.addJson(nlohmann::json{{"rules", {late}}}.dump());
    }
    // The fourth contract's extract fails, so in both runs it has no page and exactly one failure
    // line is logged.
    sql.fail(ListLessonStatements::extract("3103", chosen.filter), "Timeout expired");
    for (const auto& student : group)
        scriptStudent(student.contractId, chosen);
    const auto pages = folder.path() / ReportPage::folder(chosen.kind);

    struct Run {
        std::vector<std::string> log, statements;
        std::vector<std::vector<std::string>> handedOver;
        std::vector<std::string> pages;
    };
    // Each run clears the log, hand-overs and pages folder before building. A page that was not
    // written reads as an empty string.
    auto run = [&](std::size_t parallel) {
        log.clear();
        handedOver.clear();
        std::filesystem::remove_all(pages);
        const std::size_t before = sql.statements().size();
        core.setParallelContracts(parallel);
        core.build(chosen, targets, true);
        Run result{log.lines(), {}, handedOver, {}};
        const auto all = sql.statements();
        // Only statements recorded during this run are kept. They are sorted because their order
        // varies when contracts are gathered at once.
        result.statements.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        std::sort(result.statements.begin(), result.statements.end());
        for (const auto& target : targets) {
            std::ifstream page(pages / (target.fileName + ".htm"), std::ios::binary);
            result.pages.emplace_back(std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>());
        }
        return result;
    };
    // The same build is run one contract at a time and four at once; all four collected views must
    // match.
    const Run oneByOne = run(1);
    const Run parallel = run(4);

    EXPECT_EQ(parallel.log, oneByOne.log);
    EXPECT_EQ(parallel.statements, oneByOne.statements);
    EXPECT_EQ(parallel.handedOver, oneByOne.handedOver);
    EXPECT_EQ(parallel.pages, oneByOne.pages);
    ASSERT_EQ(parallel.pages.size(), 7u);
    EXPECT_TRUE(parallel.pages[3].empty()) << "the failed contract has no page";
    EXPECT_FALSE(parallel.pages[0].empty());
    EXPECT_EQ(std::count(parallel.log.begin(), parallel.log.end(), ListLesson::FailedLine), 1);
    const auto announced = std::find(parallel.log.begin(), parallel.log.end(),
                                     "Формируем ведомость на " + group[0].fullName());
    // The announcement of the first contract must be the very first log line.
    EXPECT_EQ(announced, parallel.log.begin() + 0) << "the first contract comes first although it answered last";
}

// Stop while contracts are gathered at once: what follows the Stop is neither logged,
// written nor handed over, and no more contracts are started.
TEST_F(ListLessonTest, StopInAParallelGroupEndsItAfterTheReportShown)
{
    std::vector<StudentContract> group;
    // Twelve contracts, so with four at a time most of them lie beyond the Stop.
    for (int i = 0; i < 12; ++i)
        group.push_back({std::to_string(3200 + i), "Студентов", "Студент", std::to_string(i), "305-14-" + std::to_string(i)});
    const std::vector<ReportTarget> targets = ListLesson::groupTargets(group);
    ListLessonOptions chosen = options();
    chosen.kind = ReportKind::Extract;
    for (const auto& student : group)
        scriptStudent(student.contractId, chosen);
    int reports = 0;
    core.setOnGroupStudent([&](const ReportTarget&) {
        if (++reports == 2)
            progress.pressed = true;
    });

    core.setParallelContracts(4);
    core.build(chosen, targets, true);

    // Exactly two reports ran. Contracts already being gathered when Stop was pressed give no
    // further report, so the third is neither announced nor written.
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(log.contains("Формирование отчетов остановлено."));
    EXPECT_FALSE(log.contains("Формируем ведомость на " + group[2].fullName()));
    const auto pages = folder.path() / "Отчеты по академической успеваемости";
    EXPECT_TRUE(std::filesystem::exists(pages / (targets[1].fileName + ".htm")));
    EXPECT_FALSE(std::filesystem::exists(pages / (targets[2].fileName + ".htm")));
    const auto statements = sql.statements();
    // 3211 is the last contract, far beyond any started before the Stop.
    EXPECT_THAT(statements, ::testing::Not(::testing::Contains(AcademicStatements::individualPlan("3211"))))
        << "contracts far beyond the Stop were started";
}

// The download list gets the products of every student of the group, each once, after
// the last report, not the products of whichever student came last.
TEST_F(ListLessonTest, AGroupHandsOverTheProductsOfEveryStudentOnce)
{
    ListLessonOptions chosen = options();
    chosen.handOver = ProductHandOverChoice::All;
    scriptStudent("2001", chosen);
    const std::string other = "2002";
    // The second student's two lessons have products 6101 and 5101, which repeats the first
    // student's 5101. All its mark answers are empty, so both lessons stay debts.
    sql.answer(AcademicStatements::individualPlan(other), {"Name", "CurDiscipID"}, {{SqlValue("Право"), SqlValue("12")}});
    sql.answer(ListLessonStatements::extract(other, chosen.filter), ExtractColumns,
               {{SqlValue("40-14-09"), SqlValue("2014-9"), SqlValue("ПРА01"), SqlValue("Право"), SqlValue("Модуль 1"),
                 SqlValue("1"), SqlValue("Тест"), SqlValue("ТТ-ПРА"), SqlValue("6101"), SqlValue("1"), SqlValue("701"),
                 SqlValue("8001")},
                {SqlValue("51-14-09"), SqlValue("2014-9"), SqlValue("ЭКО01"), SqlValue("Экономическая теория"),
                 SqlValue("Модуль 1"), SqlValue("1"), SqlValue("Тест"), SqlValue("ТТ-ЭКО"), SqlValue("5101"), SqlValue("1"),
                 SqlValue("601"), SqlValue("7001")}});
    for (const auto& statement : {ListLessonStatements::reCredits(other), ListLessonStatements::moduleMarks("dbProgress", other),
                                  ListLessonStatements::controlMarks("dbProgress", other),
                                  ListLessonStatements::moduleMarks("dbProgress2", other),
                                  ListLessonStatements::controlMarks("dbProgress2", other)})
        sql.answer(statement, MarkColumns, {});
    sql.answer(ListLessonStatements::testingResults(other), {"LessonID", "MarkKindID"}, {});
    const std::vector<StudentContract> group{andreeva, {other, "Белов", "Игорь", "Николаевич", "305-14-0102"}};

    core.build(chosen, ListLesson::groupTargets(group), true);

    // One hand-over after the build holds every student's archives, with 5101 only once.
    EXPECT_THAT(handedOver, ElementsAre(ElementsAre("5101.zip", "5102.zip", "5105.zip", "5106.zip", "6101.zip")));
}

struct GroupNameCase {
    std::vector<StudentContract> students;
    std::vector<std::string> names;
};

// Names are made safe first and only then told apart: no two contracts share a file.
TEST(GroupTargets, NameEveryContractsFileSafelyAndApart)
{
    // Case 1: the slash becomes '_', which makes both surnames equal, so the contract numbers are
    // appended. Case 2: CR LF becomes two underscores and the tab one, so the names differ and no
    // number is added although both are 7. Case 3: names differing only in letter case both get
    // their number, and since the numbers match too, the second gets a further " (2)". Case 4: Ł
    // is outside Windows-1251 and becomes '_', and the empty patronymic leaves a trailing space.
    const std::vector<GroupNameCase> cases = {
        {{{"1", "Иванов/Петров", "А", "Б", "1"}, {"2", "Иванов_Петров", "А", "Б", "2"}},
         {"Академ. задолженность Иванов_Петров А Б (1)", "Академ. задолженность Иванов_Петров А Б (2)"}},
        {{{"1", "Белов\r\n", "И", "Н", "7"}, {"2", "Белов\t", "И", "Н", "7"}},
         {"Академ. задолженность Белов__ И Н", "Академ. задолженность Белов_ И Н"}},
        {{{"1", "Ёлкин", "П", "С", "9"}, {"2", "ёлкин", "П", "С", "9"}},
         {"Академ. задолженность Ёлкин П С (9)", "Академ. задолженность ёлкин П С (9) (2)"}},
        {{{"1", "Łukasz", "Ян", "", "3"}}, {"Академ. задолженность _ukasz Ян "}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& target : ListLesson::groupTargets(c.students))
            names.push_back(target.fileName);
        EXPECT_EQ(names, c.names) << c.names.front();
    }
}

TEST_F(ListLessonTest, RefusesABlankFileNameAndSaysWhenANameLostLetters)
{
    ListLessonOptions chosen = options();
    chosen.handOver = ProductHandOverChoice::None;
    // A file name of only blanks is refused before any statement is sent.
    EXPECT_FALSE(core.report(chosen, {andreeva, " \t "}));
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_TRUE(log.contains("Не указано имя файла: отчет для Андреева Анна Павловна не сформирован."));

    scriptStudent("2001", chosen);
    StudentContract foreign = andreeva;
    foreign.surname = "Łukasz";
    // Ł and the CR LF in the file name become three underscores, and the log says so. Inside the
    // page the letter is written as the numeric reference &#321; rather than a question mark.
    ASSERT_TRUE(core.report(chosen, {foreign, "Отчёт Łukasz\r\n"}));
    const auto file = folder.path() / "Отчеты по академическим задолженностям" / "Отчёт _ukasz__.htm";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(log.contains("   В имени файла буквы, которых нет в кодировке Windows-1251, заменены на \"_\": "
                             "Отчёт _ukasz__.htm"));
    std::ifstream page(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_THAT(bytes, HasSubstr(TextCodec::utf8ToCp1251("&#321;ukasz Анна Павловна")));
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("?ukasz")));
}

TEST_F(ListLessonTest, TheGroupListIsLoggedAndAFailedOneLeavesNothingBehind)
{
    sql.answer(ListLessonStatements::groupStudents("ЭК-14-1"), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"},
               {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")}});
    EXPECT_THAT(core.groupStudents("ЭК-14-1"), ElementsAre(andreeva));
    // The group statement is logged even though showSqlQuery is off.
    EXPECT_TRUE(log.contains("WHERE     StudyContract.StudyGroup = 'ЭК-14-1'"));
    EXPECT_TRUE(log.contains("В группе ЭК-14-1 будут обработаны следующие студенты: "));
    EXPECT_TRUE(log.contains("Андреева Анна Павловна"));

    sql.fail(ListLessonStatements::groupStudents("ИТ-14-1"), "Timeout expired");
    // A failed group query gives an empty list and a log line, and shows no dialog.
    EXPECT_TRUE(core.groupStudents("ИТ-14-1").empty());
    EXPECT_TRUE(log.contains("Не удалось получить список студентов группы ИТ-14-1: Timeout expired"));
    EXPECT_TRUE(dialogs.shown().empty());
}

class ListLessonLoadTest : public ListLessonTest {
protected:
    void scriptLists()
    {
        sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"},
                   {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")}});
        // Names and ids come padded and loadLists trims them; the group list's NULL row is
        // dropped, as the next test expects.
        sql.answer(AcademicStatements::lessonKinds(), {"FNAME", "LessonSubkindID"},
                   {{SqlValue("Экзамен  "), SqlValue(" 38")}, {SqlValue("Зачет"), SqlValue("39")}});
        sql.answer(AcademicStatements::groupList(), {"StudyGroup"}, {{SqlValue("ИТ-14-1")}, {null()}, {SqlValue("ЭК-14-1")}});
    }
};

TEST_F(ListLessonLoadTest, FillsEveryListAndReadsTheMarksDatabasesFromTheLocalBase)
{
    scriptLists();
    folder.write(LocalBaseConnection::FileName, "");
    // The local-base select answers two names, which are trimmed and kept in table order.
    localSql.answer(ListLessonStatements::baseListSelect(), {"BaseName"}, {{SqlValue("dbProgress  ")}, {SqlValue("dbProgressOld")}});

    const ListLessonLists lists = core.loadLists();

    ASSERT_TRUE(lists.students && lists.kinds && lists.groups && lists.markBases);
    EXPECT_THAT(*lists.students, ElementsAre(andreeva));
    EXPECT_THAT(*lists.kinds, ElementsAre(LessonKind{"Экзамен", "38", false}, LessonKind{"Зачет", "39", false}));
    EXPECT_THAT(*lists.groups, ElementsAre("ИТ-14-1", "ЭК-14-1"));
    EXPECT_THAT(*lists.markBases, ElementsAre("dbProgress", "dbProgressOld"));
    // Only the local-base select is written to the local-base log.
    EXPECT_THAT(localBaseLog.lines(), ElementsAre("Select BaseName from BaseProgress"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ListLessonLoadTest, WithoutLocalBaseTheMarksDatabasesStayAndAnEmptyTableGivesDbProgress)
{
    scriptLists();
    // Without the local-base file, markBases stays nullopt so the caller keeps its list; with the
    // file but an empty table, the list defaults to dbProgress.
    EXPECT_FALSE(core.loadLists().markBases.has_value());
    folder.write(LocalBaseConnection::FileName, "");
    localSql.answer(ListLessonStatements::baseListSelect(), {"BaseName"}, {});
    EXPECT_THAT(*core.loadLists().markBases, ElementsAre("dbProgress"));
}

TEST_F(ListLessonLoadTest, AFailedStepShowsItsDialogAndSkipsTheLaterSteps)
{
    sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"}, {});
    sql.fail(AcademicStatements::lessonKinds(), "Login failed for user 'sa'.");
    // Queues the OK press for the error dialog.
    dialogs.thenAnswer(1);

    const ListLessonLists lists = core.loadLists();

    EXPECT_TRUE(lists.students.has_value());
    EXPECT_FALSE(lists.kinds || lists.groups || lists.markBases);
    // Only the contract list and the failed kinds query were sent; the group and marks-database
    // steps never ran.
    EXPECT_EQ(sql.statements().size(), 2u);
    const DialogRequest shown = dialogs.only();
    EXPECT_EQ(shown.caption, "Ошибка");
    EXPECT_EQ(shown.icon, "IconDialogError.jpg");
    EXPECT_EQ(shown.caption1, "ОК");
    EXPECT_THAT(shown.lines, ElementsAre(HasSubstr("Не удалось получить список занятий."), "Расширенная ошибка:",
                                         "Login failed for user 'sa'."));
}

TEST_F(ListLessonLoadTest, AllLessonKindsEndWithTheThreeFixedOnes)
{
    sql.answer(AcademicStatements::allLessonKinds(), {"FNAME", "LessonSubkindID"}, {{SqlValue("Экзамен"), SqlValue("38")}});
    // reloadKinds(true) uses the all-kinds statement and appends three fixed kinds after the
    // queried one, none of them checked.
    EXPECT_THAT(core.reloadKinds(true),
                ElementsAre(LessonKind{"Экзамен", "38", false}, LessonKind{"Практика", "48", false},
                            LessonKind{"Зачет с оценкой Д25", "75", false}, LessonKind{"Зачет с оценкой Д26", "76", false}));
}

TEST_F(ListLessonTest, SavesTheMarksDatabaseListInOneTransaction)
{
    // The delete is scripted to affect two rows and each insert one. The empty name passed in is
    // skipped, so three statements are recorded: one delete and two inserts.
    localSql.count("Delete from BaseProgress", 2);
    for (const auto& statement : ListLessonStatements::baseListSave({"dbProgress", "dbProgress'2"}))
        if (statement != "Delete from BaseProgress")
            localSql.count(statement, 1);
    core.saveMarkBases({"dbProgress", "", "dbProgress'2"});
    const auto recorded = localSql.recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].statement, "Delete from BaseProgress");
    // The apostrophe is doubled inside the quoted value. The statement's lines are joined with CR
    // LF, and the local-base log gets each line separately.
    EXPECT_EQ(recorded[2].statement, "Insert Into BaseProgress\r\n(BaseName)\r\nVALUES     ('dbProgress''2')");
    EXPECT_EQ(recorded[0].connectionString, LocalBaseConnection::connectionString(folder.path()));
    EXPECT_THAT(localBaseLog.lines(), ElementsAre("Delete from BaseProgress", "Insert Into BaseProgress", "(BaseName)",
                                                  "VALUES     ('dbProgress')", "Insert Into BaseProgress", "(BaseName)",
                                                  "VALUES     ('dbProgress''2')"));
    EXPECT_TRUE(log.contains("   Список баз успешно сохранен"));
}

TEST(LessonMarksTest, ALessonIdThatIsNoNumberFailsThePass)
{
    std::vector<LessonRow> rows(1);
    rows[0].lessonId = "7001x";
    // The record's lesson id is numeric but the row's is "7001x", and the pass throws SqlError
    // instead of skipping the row.
    SqlResult records{MarkColumns, {{SqlValue("7001"), SqlValue("5"), SqlValue("П"), SqlValue("2014-01-01")}}, -1};
    NullProgress progress;
    EXPECT_THROW(LessonMarks::apply(rows, records, true, progress), SqlError);
    // Mark kind 6 reads as зачет; 12 and NULL give no text.
    EXPECT_EQ(LessonMarks::markText(SqlValue("6")), "зачет");
    EXPECT_EQ(LessonMarks::markText(SqlValue("12")), "");
    EXPECT_EQ(LessonMarks::markText(SqlValue::null()), "");
}

TEST(ProposedFileName, FollowsTheReportKind)
{
    EXPECT_EQ(ListLesson::proposedFileName(ReportKind::Debts, "Белов Игорь Николаевич"),
              "Академ. задолженность Белов Игорь Николаевич");
    EXPECT_EQ(ListLesson::proposedFileName(ReportKind::Performance, "Белов Игорь Николаевич"),
              "Академ. успеваемость Белов Игорь Николаевич");
    // Extract reports get no proposed name.
    EXPECT_FALSE(ListLesson::proposedFileName(ReportKind::Extract, "Белов Игорь Николаевич").has_value());
}

}  // namespace
}  // namespace zt::test
