/*
 * Renders a curriculum extract as an HTML page. compose produces one string per line, with the
 * header, the request's fields and one table row per extract row. bytes converts each line to
 * Windows-1251 and ends it with CR LF. fileName passes the title to ReportPage to form the page's
 * file name.
 */
#include "academic/core/CurriculumPage.h"

#include "academic/core/ReportPage.h"
#include "common/HtmlText.h"
#include "common/TextCodec.h"
#include "config/core/EventLog.h"

namespace zt {
std::string CurriculumPage::fileName(const std::string& code)
{
    return ReportPage::fileName("Выписка из учебного плана с кодом " + code);
}

// Texts from the request and the rows are escaped; the application title is inserted as is.
std::vector<std::string> CurriculumPage::compose(const CurriculumPageRequest& request, const std::vector<CurriculumRow>& rows)
{
    const auto html = HtmlText::escape;
    std::vector<std::string> lines;
    lines.push_back("<html> <Head> <Title> Выписка из учебного плана с кодом " + html(request.code) +
                    "</Title> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"> <meta "
                    "http-equiv=\"Content-Language\" content=\"ru\"></Head> <Body>");
    lines.push_back("<p align=right> <font size =1 > Отчет сгенерирован программой <br>" +
                    std::string(EventLog::ApplicationTitle) + " ver. " + html(request.programVersion) + "</font></p>");
    lines.push_back("<b> Дата и время формирования</b>: " + ReportPage::timestamp(request.generated) + "<br>");
    lines.push_back("<b> Код УП </b>: " + html(request.code) + "<br>");
    lines.push_back("<b> Сезон набора </b>: " + html(request.admissionSeason) + "<br>");
    lines.push_back("<b> Сезон обучения</b>: " + html(request.shownSeason) + "<br>");
    lines.push_back("<table width=100% border =1> ");
    lines.push_back("<tr><td><b>Учебный план</b></td><td><b>Сезон</b></td><td><b>Код</b></td><td><b>Дисциплина</b></td>"
                    "<td><b>Модуль</b></td><td><b>Номер занятия</b></td><td><b>Тип занятия</b></td><td><b>Код "
                    "продукта</b></td><td><b>ID продукта</b></td></tr>");
    for (const CurriculumRow& row : rows) {
        std::string line = "<tr>";
        // Nine of the twelve columns are shown, skipping the kind ID, mark source and file size,
        // to match the nine header cells; short rows give empty cells.
        for (const std::size_t column : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u})
            line += "<td>" + html(column < row.size() ? row[column] : std::string()) + "</td>";
        lines.push_back(line + "</tr>");
    }
    lines.push_back("</table></html>");
    return lines;
}

// Every line, including the last, gets CR LF after conversion.
std::string CurriculumPage::bytes(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += TextCodec::utf8ToCp1251(line) + "\r\n";
    return text;
}

}  // namespace zt
