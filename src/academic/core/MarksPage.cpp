/*
 * Builds the HTML page of a student's marks: a fixed header with the escaped student name and the
 * column captions, one row per table row through rowLine, then the closing tags. bytes passes
 * these lines to ReportPage::bytes to get the file's form.
 */
#include "academic/core/MarksPage.h"

#include "academic/core/ReportPage.h"
#include "common/HtmlText.h"

namespace zt {

namespace {

constexpr std::size_t CellCount = 5;

// Always yields exactly CellCount cells. A shorter row gets empty trailing cells and extra cells
// are dropped; e.g. {"M1","Алгебра"} gives M1, Алгебра and three empty cells.
std::string rowLine(const std::vector<std::string>& cells)
{
    std::string line = "<tr><td>";
    for (std::size_t i = 0; i < CellCount; ++i) {
        if (i > 0)
            line += "</td><td>";
        if (i < cells.size())
            line += HtmlText::escape(cells[i]);
    }
    return line + "</td></tr>";
}

}  // namespace

std::vector<std::string> MarksPage::lines(const std::string& student, const ShownTable& table)
{
    std::vector<std::string> page{
        "<html> <Body>",
        "Студент: " + HtmlText::escape(student),
        "<table width=100% border=1>",
        "<tr><td>Код предмета</td><td>Название предмета</td><td>Оценка</td><td>Тип дисциплины</td><td>Дата</td>",
    };
    for (const auto& row : table.rows)
        page.push_back(rowLine(row));
    page.push_back("</table></body> </html>");
    return page;
}

std::string MarksPage::bytes(const std::string& student, const ShownTable& table)
{
    return ReportPage::bytes({lines(student, table), {}});
}

}  // namespace zt
