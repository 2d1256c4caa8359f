// The report pages compared whole, line by line and byte by byte, for a small working
// table: two seasons, two disciplines, three lesson kinds of which two are checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academic/core/ReportPage.h"
#include "common/HtmlText.h"
#include "common/TextCodec.h"

namespace zt::test {
namespace {

using Lines = std::vector<std::string>;

// Builds one lesson row. productId joins TP, the kind id and the lesson number, so kind 1 lesson 1
// gives TP11 and kind 3 lesson 2 gives TP32, as the link test expects. Rows left without a mark
// are the debts.
LessonRow lesson(const std::string& season, const std::string& discipline, const std::string& module,
                 const std::string& number, const std::string& kindId, const std::string& mark = "",
                 const std::string& protocol = "", const std::string& date = "")
{
    LessonRow row;
    row.season = season;
    row.discipline = discipline;
    row.module = module;
    row.lessonNumber = number;
    row.kindId = kindId;
    row.productId = "TP" + kindId + number;
    row.mark = mark;
    row.protocolNumber = protocol;
    row.protocolDate = date;
    return row;
}

// Five rows over seasons 2014-9 and 2015-2. Зачет (id 4) is unchecked, so the Информатика row of
// kind 4 shows on no page. Rows 1 and 4 carry marks, rows 0 and 3 are unmarked lessons of checked
// kinds, and only row 3 has a product code, which the by-discipline pages add after the kind name.
ReportDescription fixture(ReportKind kind, ReportGrouping grouping)
{
    ReportDescription report;
    report.kind = kind;
    report.grouping = grouping;
    report.kinds = {{"Тест", "1", true}, {"Зачет", "4", false}, {"Экзамен", "3", true}};
    report.rows = {
        lesson("2014-9", "Высшая математика", "Модуль 1", "1", "1"),
        lesson("2014-9", "Высшая математика", "Модуль 2", "2", "3", "5 (отл.)", "П-305/14-11", "2014-12-22 00:00:00"),
        lesson("2014-9", "Информатика", "Модуль 1", "1", "4"),
        lesson("2015-2", "Информатика", "Модуль 1", "1", "3"),
        lesson("2015-2", "Информатика", "Модуль 2", "2", "1", "4 (хор.)", "П-305/15-06", "2015-06-19 00:00:00"),
    };
    report.rows[3].productCode = "ИНФ-БЭ-01";
    report.student = "Андреева Анна Павловна";
    report.contract = "305-14-0101";
    report.programVersion = "1.0.0";
    // Shown on the pages as 07.03.2015 09:05:04, with every part zero padded.
    report.generated = {2015, 3, 7, 9, 5, 4};
    return report;
}

// Head lines of the debts pages; the marks head below serves both the performance and the extract
// pages.
const Lines DebtsHead = {
    "<html> <Head> <Title> Список академических задолженностей Андреева Анна Павловна</Title> <meta "
    "http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"> <meta http-equiv=\"Content-Language\" "
    "content=\"ru\"></Head> <Body>",
    "<p align=right> <font size =1 > Отчет сгенерирован программой <br>Зарвел-ИК Beta ver. 1.0.0</font></p>",
    "<p align=center><font size =5 ><b> Список академиских задолженностей </b><br>Андреева Анна Павловна</font></p>",
    "<b> Номер контракта: </b>305-14-0101<br>",
    "<b> Дата и время формирования </b>: 07.03.2015 09:05:04<br>",
};
const Lines MarksHead = {
    "<html> <Head> <Title> Результаты академической успеваемости Андреева Анна Павловна</Title> <meta "
    "http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"> <meta http-equiv=\"Content-Language\" "
    "content=\"ru\"></Head> <Body>",
    "<p align=right> <font size =1 > Отчет сгенерирован программой <br>Зарвел-ИК Beta ver. 1.0.0</font></p>",
    "<p align=center><font size =5 ><b> Результаты академической успеваемости </b><br>Андреева Анна Павловна</font></p>",
    "<b> Номер контракта: </b>305-14-0101<br>",
    "<b> Дата и время формирования </b>: 07.03.2015 09:05:04<br>",
};
// One line per season, printed before that season's tables.
const std::string Season2014 = "<table border=1 width=100%><tr> <td align=center> <b> Сезон 2014-9 <b></td></td></tr>";
const std::string Season2015 = "<table border=1 width=100%><tr> <td align=center> <b> Сезон 2015-2 <b></td></td></tr>";
// Header cells after the title for debt tables: three columns, each 200 wide.
const std::string Cells200 =
    " <b></td> <td width=\"200\"> <b>Модуль</b> </td> <td width=\"200\"> <b>Номер занятия</b> </td></tr>";
// Header cells after the title for mark tables: six columns, each 150 wide.
const std::string Cells150 =
    " <b></td> <td width=\"150\"> <b>Модуль</b> </td> <td width=\"150\"> <b>Номер занятия</b> </td><td "
    "width=\"150\"> <b>Оценка</b> </td><td width=\"150\"> <b>№ Ведомости</b> </td><td width=\"150\"> <b>Дата "
    "ведомости</b> </td></tr>";
// The by-discipline extract header differs from Cells150 only by an extra </td> after the
// lesson-number header. Pages are compared byte for byte, so both forms are kept.
const std::string Cells150Discipline =
    " <b></td> <td width=\"150\"> <b>Модуль</b> </td> <td width=\"150\"> <b>Номер занятия</b> </td></td><td "
    "width=\"150\"> <b>Оценка</b> </td><td width=\"150\"> <b>№ Ведомости</b> </td><td width=\"150\"> <b>Дата "
    "ведомости</b> </td></tr>";
// Opens a table whose first header cell holds the kind or discipline title.
const std::string Table = "<table border=1 width=100%><tr> <td> <b>";
const std::string End = "</body></html>";

// Appends the body lines and the closing line to a copy of the head.
Lines page(Lines head, const Lines& body)
{
    head.insert(head.end(), body.begin(), body.end());
    head.push_back(End);
    return head;
}

// One page case: the kind and grouping to compose, the expected page lines, and the log lines, one
// per shown lesson giving discipline, module and lesson number.
struct PageCase {
    const char* name;
    ReportKind kind;
    ReportGrouping grouping;
    Lines expected;
    Lines log;
};

class WholePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(WholePage, MatchesLineByLineAndInTheFileBytes)
{
    const PageCase& c = GetParam();
    const ReportPageText text = ReportPage::compose(fixture(c.kind, c.grouping));
    EXPECT_EQ(text.lines, c.expected);
    EXPECT_EQ(text.logLines, c.log);
    // The file bytes must equal the expected lines, each followed by CRLF including the last,
    // converted from UTF-8 to Windows-1251.
    std::string file;
    for (const auto& line : c.expected)
        file += line + "\r\n";
    EXPECT_EQ(ReportPage::bytes(text), TextCodec::utf8ToCp1251(file));
}

// Grouped by lesson kind, each season gets a table for every checked kind, whether or not it has
// rows. Performance shows only marked rows and adds a colon to the kind title. The extract shows
// every row of a checked kind, with empty mark cells where none is set. Protocol dates such as
// 2014-12-22 00:00:00 appear as 22.12.2014.
INSTANTIATE_TEST_SUITE_P(
    ReportPage, WholePage,
    ::testing::Values(
        PageCase{"DebtsByLessonKind", ReportKind::Debts, ReportGrouping::ByLessonKind,
                 page(DebtsHead,
                      {Season2014, Table + "Тест" + Cells200, "<tr><td>Высшая математика</td> <td>Модуль 1</td><td>1</td></tr>",
                       "</table>", Table + "Экзамен" + Cells200, "</table>", Season2015, Table + "Тест" + Cells200,
                       "</table>", Table + "Экзамен" + Cells200,
                       "<tr><td>Информатика</td> <td>Модуль 1</td><td>1</td></tr>", "</table>"}),
                 {"Высшая математика, Модуль Модуль 1, Занятие 1", "Информатика, Модуль Модуль 1, Занятие 1"}},
        PageCase{"DebtsByDiscipline", ReportKind::Debts, ReportGrouping::ByDiscipline,
                 page(DebtsHead,
                      {Season2014, Table + "Высшая математика" + Cells200,
                       "<tr><td>Тест</td> <td>Модуль 1</td><td>1</td></tr>", "</table>", Season2015,
                       Table + "Информатика" + Cells200,
                       "<tr><td>Экзамен (Билетный: ИНФ-БЭ-01)</td> <td>Модуль 1</td><td>1</td></tr>", "</table>"}),
                 {"Высшая математика, Модуль Модуль 1, Занятие 1", "Информатика, Модуль Модуль 1, Занятие 1"}},
        PageCase{"PerformanceByLessonKind", ReportKind::Performance, ReportGrouping::ByLessonKind,
                 page(MarksHead,
                      {Season2014, Table + "Тест:" + Cells150, "</table>", Table + "Экзамен:" + Cells150,
                       "<tr><td>Высшая математика</td> <td>Модуль 2</td><td>2</td><td>5 (отл.)</td><td>П-305/14-11</td>"
                       "<td>22.12.2014</td></tr>",
                       "</table>", Season2015, Table + "Тест:" + Cells150,
                       "<tr><td>Информатика</td> <td>Модуль 2</td><td>2</td><td>4 (хор.)</td><td>П-305/15-06</td>"
                       "<td>19.06.2015</td></tr>",
                       "</table>", Table + "Экзамен:" + Cells150, "</table>"}),
                 {"Высшая математика, Модуль Модуль 2, Занятие 2", "Информатика, Модуль Модуль 2, Занятие 2"}},
        PageCase{"ExtractByDiscipline", ReportKind::Extract, ReportGrouping::ByDiscipline,
                 page(MarksHead,
                      {Season2014, Table + "Высшая математика" + Cells150Discipline,
                       "<tr><td>Тест</td> <td>Модуль 1</td><td>1</td><td></td><td></td><td></td></tr>",
                       "<tr><td>Экзамен</td> <td>Модуль 2</td><td>2</td><td>5 (отл.)</td><td>П-305/14-11</td>"
                       "<td>22.12.2014</td></tr>",
                       "</table>", Season2015, Table + "Информатика" + Cells150Discipline,
                       "<tr><td>Экзамен (Билетный: ИНФ-БЭ-01)</td> <td>Модуль 1</td><td>1</td><td></td><td></td><td></td></tr>",
                       "<tr><td>Тест</td> <td>Модуль 2</td><td>2</td><td>4 (хор.)</td><td>П-305/15-06</td>"
                       "<td>19.06.2015</td></tr>",
                       "</table>"}),
                 {"Высшая математика, Модуль Модуль 1, Занятие 1", "Высшая математика, Модуль Модуль 2, Занятие 2",
                  "Информатика, Модуль Модуль 1, Занятие 1", "Информатика, Модуль Модуль 2, Занятие 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportPageBytes, AreWindows1251WithCrLf)
{
    // A page of two lines and no log lines; the expected bytes end each line with CRLF.
    const std::string bytes = ReportPage::bytes({{"Сезон", "ё"}, {}});
    EXPECT_EQ(bytes, "\xD1\xE5\xE7\xEE\xED\r\n\xB8\r\n");
}

// With no plan and no rows the warning is the only body line after the head; no season line is
// printed because no row names a season.
TEST(ReportPageHead, WarnsWithoutIndividualPlan)
{
    ReportDescription report = fixture(ReportKind::Extract, ReportGrouping::ByDiscipline);
    report.hasIndividualPlan = false;
    report.rows.clear();
    EXPECT_EQ(ReportPage::compose(report).lines,
              page(MarksHead, {"<b> Индивидуальный план не сформирован! </b> За студентом могут быть долги по "
                               "дисциплинам, которые в отчете не отобразятся при учете индплана. Сформируйте индплан "
                               "студенту! <br>"}));
}

// Seasons come from the rows. With every kind unchecked each season keeps its line but gets no
// tables, in either grouping.
TEST(ReportPageSeasons, WithoutCheckedKindsHoldOnlyTheSeasonLines)
{
    ReportDescription report = fixture(ReportKind::Extract, ReportGrouping::ByLessonKind);
    for (auto& kind : report.kinds)
        kind.checked = false;
    EXPECT_EQ(ReportPage::compose(report).lines, page(MarksHead, {Season2014, Season2015}));
    report.grouping = ReportGrouping::ByDiscipline;
    EXPECT_EQ(ReportPage::compose(report).lines, page(MarksHead, {Season2014, Season2015}));
}

// Quick launch turns the first cell into a link where the lesson has a personal lesson id;
// the debts page grouped by discipline has a blank before the anchor, and the performance
// page grouped by lesson kind never links.
TEST(ReportPageLinks, FollowTheRowFormOfEachKindAndGrouping)
{
    // Rows 0 and 1 get personal lesson ids 55 and 56. The link joins the server address, the
    // product page path, the product id and that personal lesson id.
    ReportDescription report = fixture(ReportKind::Debts, ReportGrouping::ByDiscipline);
    report.quickLaunch = true;
    report.serverAddress = "rorud.branch:8080";
    report.rows[0].personalLessonId = "55";
    report.rows[1].personalLessonId = "56";
    const std::string link = "target=_blank href = http://rorud.branch:8080/RoRud/LearningProduct.aspx?TPID=";

    // The lambda changes the report's kind and grouping for good, so the compose below runs with
    // the last pair set: performance by lesson kind.
    auto line = [&](ReportKind kind, ReportGrouping grouping, std::size_t index) {
        report.kind = kind;
        report.grouping = grouping;
        const Lines lines = ReportPage::compose(report).lines;
        return lines.at(index);
    };
    // Index 7 is the first row: five head lines, then the season line at 5 and the table header at
    // 6.
    EXPECT_EQ(line(ReportKind::Debts, ReportGrouping::ByDiscipline, 7),
              "<tr><td> <a " + link + "TP11&PersonalLessonID=55>Тест</a></td> <td>Модуль 1</td><td>1</td></tr>");
    EXPECT_EQ(line(ReportKind::Debts, ReportGrouping::ByLessonKind, 7),
              "<tr><td><a " + link + "TP11&PersonalLessonID=55>Высшая математика</a></td> <td>Модуль 1</td><td>1</td></tr>");
    EXPECT_EQ(line(ReportKind::Extract, ReportGrouping::ByDiscipline, 8),
              "<tr><td><a " + link + "TP32&PersonalLessonID=56>Экзамен</a></td> <td>Модуль 2</td><td>2</td>"
              "<td>5 (отл.)</td><td>П-305/14-11</td><td>22.12.2014</td></tr>");
    // Row 1 has id 56, yet this form of the page stays without a link.
    EXPECT_EQ(line(ReportKind::Performance, ReportGrouping::ByLessonKind, 9),
              "<tr><td>Высшая математика</td> <td>Модуль 2</td><td>2</td><td>5 (отл.)</td><td>П-305/14-11</td>"
              "<td>22.12.2014</td></tr>");

    const Lines lines = ReportPage::compose(report).lines;
    // With quick launch the page ends with the warning heading six lines from the end and the
    // fourth item just before the closing line.
    const Lines foot(lines.end() - 6, lines.end());
    EXPECT_EQ(foot.front(), "<br><b>Внимание! </b><br>");
    EXPECT_EQ(foot[4], "4. Если путь к серверу неверен, просто пересоздайте отчет с правильным адресом сервера.");
    EXPECT_EQ(foot.back(), End);
}

// Database texts cannot add markup, and a typed server address cannot leave the href.
TEST(ReportPageEscaping, KeepsDatabaseAndTypedTextsInertButOrdinaryTextsUnchanged)
{
    // Text from the database and the typed server address both carry markup characters.
    ReportDescription report = fixture(ReportKind::Debts, ReportGrouping::ByLessonKind);
    report.student = "Иванов <script>";
    report.rows[0].discipline = "Право & <b>экономика</b>";
    report.rows[0].personalLessonId = "7";
    report.quickLaunch = true;
    report.serverAddress = "evil.host onmouseover=alert(1)>x";
    const Lines lines = ReportPage::compose(report).lines;
    EXPECT_THAT(lines[0], ::testing::HasSubstr("Список академических задолженностей Иванов &lt;script&gt;</Title>"));
    // The address is percent-encoded inside the href: a space becomes %20, = becomes %3D, the
    // parentheses become %28 and %29, and > becomes %3E. The discipline is entity-escaped in the
    // cell but logged raw.
    EXPECT_EQ(lines[7], "<tr><td><a target=_blank href = http://evil.host%20onmouseover%3Dalert%281%29%3Ex"
                        "/RoRud/LearningProduct.aspx?TPID=TP11&PersonalLessonID=7>Право &amp; &lt;b&gt;экономика&lt;/b&gt;"
                        "</a></td> <td>Модуль 1</td><td>1</td></tr>");
    EXPECT_EQ(ReportPage::compose(report).logLines.front(), "Право & <b>экономика</b>, Модуль Модуль 1, Занятие 1");
    // Colons, slashes, dots and digits pass addressPart unchanged, so an ordinary address keeps
    // its form.
    EXPECT_EQ(HtmlText::addressPart("192.168.0.7:8080/zaduzu"), "192.168.0.7:8080/zaduzu");
}

TEST(ReportPageFiles, NameFolderAndEventByKind)
{
    // Performance and extract pages share one folder.
    EXPECT_STREQ(ReportPage::folder(ReportKind::Debts), "Отчеты по академическим задолженностям");
    EXPECT_STREQ(ReportPage::folder(ReportKind::Performance), "Отчеты по академической успеваемости");
    EXPECT_STREQ(ReportPage::folder(ReportKind::Extract), "Отчеты по академической успеваемости");
    EXPECT_EQ(ReportPage::eventText(ReportKind::Debts, "Белов Игорь Николаевич"),
              "Успешно сформировал список долгов для Белов Игорь Николаевич");
    EXPECT_EQ(ReportPage::eventText(ReportKind::Extract, "Белов Игорь Николаевич"),
              "Успешно сформировал отчет по академической успеваемости на Белов Игорь Николаевич");
    // fileName appends .htm and turns each slash or backslash into an underscore while dots stay,
    // so ../../etc/passwd becomes .._.._etc_passwd.htm.
    EXPECT_EQ(ReportPage::fileName("Академ. задолженность Белов"), "Академ. задолженность Белов.htm");
    EXPECT_EQ(ReportPage::fileName("../../etc/passwd"), ".._.._etc_passwd.htm");
    EXPECT_EQ(ReportPage::fileName("a\\b"), "a_b.htm");
}

}  // namespace
}  // namespace zt::test
