/*
 * Builds the report page as lines of UTF-8 HTML and then as file bytes. compose writes the head,
 * the program line, the title, the contract and the time, and a warning when there is no
 * individual plan. SeasonWriter then adds one block per season, compose adds the quick-launch
 * notes when links may appear, and the foot closes the page. Within a season, lessons are tabled
 * by checked kind or by discipline, and every lesson line also adds a plain log line. bytes joins
 * the lines with CR LF and encodes them as Windows-1251.
 */
#include "academic/core/ReportPage.h"

#include <cstdint>
#include <cstdio>

#include "academic/core/ReportFileName.h"
#include "common/DisplayDate.h"
#include "common/HtmlText.h"
#include "common/TextCodec.h"
#include "config/core/EventLog.h"

namespace zt {
namespace {

// These header fragments close the first cell that TableStart opens. The 200-wide pair is for
// debts pages, which have no mark columns; the 150-wide sets add mark, statement number and
// statement date.
const std::string ModuleCells200 =
    " <b></td> <td width=\"200\"> <b>Модуль</b> </td> <td width=\"200\"> <b>Номер занятия</b> </td></tr>";
const std::string MarkCellsByKind =
    " <b></td> <td width=\"150\"> <b>Модуль</b> </td> <td width=\"150\"> <b>Номер занятия</b> </td><td "
    "width=\"150\"> <b>Оценка</b> </td><td width=\"150\"> <b>№ Ведомости</b> </td><td width=\"150\"> <b>Дата "
    "ведомости</b> </td></tr>";
const std::string MarkCellsByDiscipline =
    " <b></td> <td width=\"150\"> <b>Модуль</b> </td> <td width=\"150\"> <b>Номер занятия</b> </td></td><td "
    "width=\"150\"> <b>Оценка</b> </td><td width=\"150\"> <b>№ Ведомости</b> </td><td width=\"150\"> <b>Дата "
    "ведомости</b> </td></tr>";
const std::string TableStart = "<table border=1 width=100%><tr> <td> <b>";

// Every database or user text passes through here before it enters the page.
std::string html(const std::string& text)
{
    return HtmlText::escape(text);
}

std::string trimmed(const std::string& text)
{
    // Only spaces are cut; a text of spaces alone gives an empty string.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Example: "  Math " has first 2 and last 5, so substr(2, 4) gives "Math".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string twoDigits(int value)
{
    char text[16];
    // The value is zero-padded to two digits, so 7 gives "07".
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string stamp(const LocalDateTime& at)
{
    // Example: 7 March 2015 at 9:05:04 gives "07.03.2015 09:05:04"; the year is not padded.
    return twoDigits(at.day) + "." + twoDigits(at.month) + "." + std::to_string(at.year) + " " + twoDigits(at.hour) +
           ":" + twoDigits(at.minute) + ":" + twoDigits(at.second);
}

// Writes the season blocks of one report; the page's head and foot are written around it.
class SeasonWriter {
public:
    SeasonWriter(const ReportDescription& report, ReportPageText& page) : report_(report), page_(page) {}

    void writeAll()
    {
        // A block opens whenever a row's season differs from the last one opened, so a season met
        // again after another gets a second block.
        std::string current;
        for (const LessonRow& row : report_.rows) {
            if (row.season == current)
                continue;
            current = row.season;
            page_.lines.push_back("<table border=1 width=100%><tr> <td align=center> <b> Сезон " + html(current) +
                                  " <b></td></td></tr>");
            if (report_.grouping == ReportGrouping::ByLessonKind)
                writeByKind(current);
            else
                writeByDiscipline(current);
        }
    }

private:
    // Debts pages have no mark, statement number or statement date columns and use the 200-wide
    // headers.
    bool debts() const { return report_.kind == ReportKind::Debts; }

    bool passesMark(const LessonRow& row) const
    {
        // Debts show only unmarked lessons, performance only marked ones, and the extract every
        // lesson.
        switch (report_.kind) {
        case ReportKind::Debts: return row.mark.empty();
        case ReportKind::Performance: return !row.mark.empty();
        case ReportKind::Extract: return true;
        }
        // Reached only for a value outside the enumeration.
        return false;
    }

    bool belongs(const LessonRow& row, const LessonKind& kind, const std::string& season) const
    {
        // A row is written only under a checked kind with the same id and for the season being
        // written.
        return kind.checked && row.season == season && row.kindId == kind.id && passesMark(row);
    }

    void writeByKind(const std::string& season)
    {
        for (const LessonKind& kind : report_.kinds) {
            if (!kind.checked)
                continue;
            // Non-debt headers put ":" after the kind name.
            page_.lines.push_back(TableStart + html(kind.name) + (debts() ? ModuleCells200 : ":" + MarkCellsByKind));
            for (const LessonRow& row : report_.rows)
                if (belongs(row, kind, season))
                    writeLesson(row, row.discipline, row.discipline);
            page_.lines.push_back("</table>");
        }
    }

    void writeByDiscipline(const std::string& season)
    {
        std::string discipline;
        bool tableOpen = false;
        for (const LessonRow& row : report_.rows) {
            for (const LessonKind& kind : report_.kinds) {
                if (!belongs(row, kind, season))
                    continue;
                // A new table starts at each change of discipline between written rows, so a
                // discipline whose rows are not adjacent gets separate tables.
                if (!tableOpen || row.discipline != discipline) {
                    if (tableOpen)
                        page_.lines.push_back("</table>");
                    discipline = row.discipline;
                    tableOpen = true;
                    page_.lines.push_back(TableStart + html(discipline) +
                                          (debts() ? ModuleCells200 : MarkCellsByDiscipline));
                }
                // Here the first cell names the kind, and the log names the discipline with spaces
                // trimmed.
                writeLesson(row, label(row, kind), trimmed(row.discipline));
            }
        }
        if (tableOpen)
            page_.lines.push_back("</table>");
    }

    static std::string label(const LessonRow& row, const LessonKind& kind)
    {
        // Example: kind "Тест" with product code "БЭ-01" is shown as "Тест (Билетный: БЭ-01)".
        if (row.productCode.find("БЭ") == std::string::npos)
            return kind.name;
        return kind.name + " (Билетный: " + row.productCode + ")";
    }

    bool linked(const LessonRow& row) const
    {
        // Links need quick launch and a personal lesson id, and are never made on performance
        // pages grouped by kind.
        if (!report_.quickLaunch || row.personalLessonId.empty())
            return false;
        return !(report_.kind == ReportKind::Performance && report_.grouping == ReportGrouping::ByLessonKind);
    }

    std::string firstCells(const LessonRow& row, const std::string& first) const
    {
        if (!linked(row))
            return "<tr><td>" + html(first) + "</td> <td>" + html(row.module);
        // The spaced form differs only by a blank before the link, used on debts pages grouped by
        // discipline.
        const bool spaced = debts() && report_.grouping == ReportGrouping::ByDiscipline;
        return std::string(spaced ? "<tr><td> <a" : "<tr><td><a") + " target=_blank href = http://" +
               HtmlText::addressPart(report_.serverAddress) +
               "/RoRud/LearningProduct.aspx?TPID=" + HtmlText::addressPart(row.productId) +
               "&PersonalLessonID=" + HtmlText::addressPart(row.personalLessonId) + ">" + html(first) +
               "</a></td> <td>" + html(row.module);
    }

    void writeLesson(const LessonRow& row, const std::string& first, const std::string& logDiscipline)
    {
        std::string line = firstCells(row, first) + "</td><td>" + html(row.lessonNumber);
        // Non-debt pages add the mark, the statement number and the statement date shown through
        // displayDateTime.
        if (!debts())
            line += "</td><td>" + html(row.mark) + "</td><td>" + html(row.protocolNumber) + "</td><td>" +
                    html(displayDateTime(row.protocolDate));
        page_.lines.push_back(line + "</td></tr>");
        // The log line is built from the raw values, without HTML escaping.
        page_.logLines.push_back(logDiscipline + ", Модуль " + row.module + ", Занятие " + row.lessonNumber);
    }

    const ReportDescription& report_;
    ReportPageText& page_;
};

}  // namespace

const char* ReportPage::folder(ReportKind kind)
{
    return kind == ReportKind::Debts ? "Отчеты по академическим задолженностям" : "Отчеты по академической успеваемости";
}

std::string ReportPage::eventText(ReportKind kind, const std::string& student)
{
    if (kind == ReportKind::Debts)
        return "Успешно сформировал список долгов для " + student;
    return "Успешно сформировал отчет по академической успеваемости на " + student;
}

std::string ReportPage::fileName(const std::string& typed)
{
    // The extension is added after the name is made safe.
    return ReportFileName::safe(typed).name + Extension;
}

std::string ReportPage::generatedByLine(const std::string& programVersion)
{
    // Only the version is escaped; the title comes from the program's own constant.
    return "<p align=right> <font size =1 > Отчет сгенерирован программой <br>" + std::string(EventLog::ApplicationTitle) +
           " ver. " + html(programVersion) + "</font></p>";
}

std::string ReportPage::timestamp(const LocalDateTime& at) { return stamp(at); }

ReportPageText ReportPage::compose(const ReportDescription& report)
{
    const bool debts = report.kind == ReportKind::Debts;
    // The student is escaped once and used in both the title and the heading.
    const std::string student = html(report.student);
    ReportPageText page;
    auto& lines = page.lines;
    // The declared windows-1251 charset matches the encoding bytes() produces.
    lines.push_back(std::string(debts ? "<html> <Head> <Title> Список академических задолженностей "
                                      : "<html> <Head> <Title> Результаты академической успеваемости ") +
                    student +
                    "</Title> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"> <meta "
                    "http-equiv=\"Content-Language\" content=\"ru\"></Head> <Body>");
    lines.push_back(generatedByLine(report.programVersion));
    lines.push_back(std::string(debts ? "<p align=center><font size =5 ><b> Список академиских задолженностей </b><br>"
                                      : "<p align=center><font size =5 ><b> Результаты академической успеваемости </b><br>") +
                    student + "</font></p>");
    lines.push_back("<b> Номер контракта: </b>" + html(report.contract) + "<br>");
    lines.push_back("<b> Дата и время формирования </b>: " + stamp(report.generated) + "<br>");
    if (!report.hasIndividualPlan)
        lines.push_back("<b> Индивидуальный план не сформирован! </b> За студентом могут быть долги по дисциплинам, "
                        "которые в отчете не отобразятся при учете индплана. Сформируйте индплан студенту! <br>");
    SeasonWriter(report, page).writeAll();
    // The notes appear whenever quick launch is on, whether or not any row got a link.
    if (report.quickLaunch) {
        lines.push_back("<br><b>Внимание! </b><br>");
        lines.push_back("1. Выделенные продукты обозначают, что данный продукт есть в лист ожидания и открыть можно при "
                        "существовании только ТЕКУЩЕГО листа ожидания.<br>");
        lines.push_back("2. При формировании нового листа ожидания, сформируйте этот отчет по-новому.<br>");
        lines.push_back("3. Чтобы ссылки быстрого запуска работали корректно, нужно что бы был произведен вход в ZADUZU "
                        "был под тем же студентом, а этот список продуктов был открыт под браузером Internet "
                        "Explorer.<br>");
        lines.push_back("4. Если путь к серверу неверен, просто пересоздайте отчет с правильным адресом сервера.");
    }
    lines.push_back("</body></html>");
    return page;
}

std::string ReportPage::bytes(const ReportPageText& page)
{
    std::string text;
    // Every line, the last included, ends with CR LF.
    for (const auto& line : page.lines)
        text += line + "\r\n";
    // A letter the page's code page lacks is kept as a character reference, not as "?".
    return TextCodec::utf8ToCp1251(text, [](char32_t point) {
        // Example: U+0101 (ā), absent from Windows-1251, is written as "&#257;".
        return "&#" + std::to_string(static_cast<std::uint32_t>(point)) + ";";
    });
}

}  // namespace zt
