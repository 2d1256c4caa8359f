/*
 * Produces the questionnaire and test report. statement() assembles a query from fixed lines plus
 * DayRangeCondition lines. build() sends it to the dbAnketaResult connection and checks how many
 * columns come back. save() turns the rows into an HTML page written atomically into the program
 * folder. build() stores its statement's line count in statementLines_, which save() logs, so the
 * count shown belongs to the most recent build. Every failure in build() is caught and reported
 * through the log and the event recorder; save() logs its failures and rethrows them.
 */
#include "academic/core/AnketaReport.h"

#include <algorithm>

#include "academic/core/PageFileName.h"
#include "academic/core/ReportPage.h"
#include "common/AtomicFile.h"
#include "common/DisplayDate.h"
#include "common/HtmlText.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

const std::string Indent4 = "    ";

// The four student columns shared by both report kinds; they land in answer positions one to four,
// which page() reads by index.
std::vector<std::string> studentColumns()
{
    return {Indent4 + "ContingentF.dbo.Student.Surname AS Фамилия,", Indent4 + "ContingentF.dbo.Student.Name AS Имя,",
            Indent4 + "ContingentF.dbo.Student.SecName AS Отчество,",
            Indent4 + "ContingentF.dbo.StudyContract.StudyGroup AS Группа,"};
}

// Column 0 is the questionnaire name and column 5 the answer date. The ORDER BY keeps each
// questionnaire's rows together, which page() relies on for its headings.
std::vector<std::string> questionnaireLines(const AnketaChoice& choice)
{
    std::vector<std::string> lines{"USE dbAnketaResult", "SELECT  dbAnketaStorage.dbo.Anketa.AnketaName AS Имя_Анкеты,"};
    for (auto& line : studentColumns())
        lines.push_back(line);
    for (const char* line :
         {"    Survey.QuestioningDate AS Дата_Ответов", "FROM Survey INNER JOIN",
          "       ContingentF.dbo.Student ON Survey.StudentID = ContingentF.dbo.Student.StudentID INNER JOIN",
          "       dbAnketaStorage.dbo.Anketa ON Survey.AnketaID = dbAnketaStorage.dbo.Anketa.AnketaID INNER JOIN",
          "       ContingentF.dbo.StudyContract ON ContingentF.dbo.Student.StudentID = "
          "ContingentF.dbo.StudyContract.StudentID"})
        lines.emplace_back(line);
    // An unanswered survey has no date, so NotPassed looks for NULL. Otherwise the day range adds
    // a WHERE line and an AND line on the same date column.
    if (choice.filter == AnketaFilter::NotPassed) {
        lines.emplace_back("WHERE (Survey.QuestioningDate is Null)");
    } else {
        lines.push_back(DayRangeCondition::whereLine("Survey.QuestioningDate", choice.answered));
        lines.push_back(DayRangeCondition::andLine("Survey.QuestioningDate", choice.answered));
    }
    lines.emplace_back("ORDER BY dbAnketaStorage.dbo.Anketa.AnketaName, ContingentF.dbo.Student.Surname, "
                       "ContingentF.dbo.Student.Name, ContingentF.dbo.Student.SecName, Survey.QuestioningDate DESC");
    return lines;
}

// Same column layout as the questionnaire statement, with the test name first and the test date
// last, so page() handles both kinds the same way.
std::vector<std::string> testLines(const AnketaChoice& choice)
{
    std::vector<std::string> lines{"USE dbAnketaResult", "SELECT  dbAnketaStorage.dbo.lst_TestType.TestName AS Имя_Теста,"};
    for (auto& line : studentColumns())
        lines.push_back(line);
    for (const char* line :
         {"    TestResult.TestDate AS Дата_Ответов", "FROM TestResult INNER JOIN",
          "   dbAnketaStorage.dbo.lst_TestType ON TestResult.TestTypeID = dbAnketaStorage.dbo.lst_TestType.TestTypeID "
          "INNER JOIN",
          "   ContingentF.dbo.StudyContract ON TestResult.StudentID = ContingentF.dbo.StudyContract.StudentID INNER JOIN",
          "   ContingentF.dbo.Student ON ContingentF.dbo.StudyContract.StudentID = ContingentF.dbo.Student.StudentID AND",
          "   ContingentF.dbo.StudyContract.StudentID = ContingentF.dbo.Student.StudentID"})
        lines.emplace_back(line);
    if (choice.filter == AnketaFilter::NotPassed) {
        // A test not yet taken carries this date.
        lines.emplace_back("WHERE     (TestResult.TestDate = CONVERT(DATETIME, '01.01.2000 00:00:00', 102))");
    } else {
        lines.push_back(DayRangeCondition::whereLine("TestResult.TestDate", choice.answered));
        lines.push_back(DayRangeCondition::andLine("TestResult.TestDate", choice.answered));
    }
    lines.emplace_back("ORDER BY dbAnketaStorage.dbo.lst_TestType.TestName, ContingentF.dbo.Student.Surname, "
                       "ContingentF.dbo.Student.Name, ContingentF.dbo.Student.SecName, TestResult.TestDate DESC");
    return lines;
}

// Same joining rule as AcademicStatements::joined: CR LF between lines and none before the first.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

std::string html(const std::string& text)
{
    return HtmlText::escape(text);
}

}  // namespace

AnketaReport::AnketaReport(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::string AnketaReport::statement(const AnketaChoice& choice)
{
    // Any kind other than Questionnaire builds the test statement.
    return joined(choice.kind == AnketaKind::Questionnaire ? questionnaireLines(choice) : testLines(choice));
}

std::string AnketaReport::fileName(const AnketaChoice& choice)
{
    const bool full = choice.filter == AnketaFilter::Full;
    if (choice.kind == AnketaKind::Questionnaire)
        return full ? "Полный отчет по Анкетированию студентов" : "Список студентов, кто не прошел Анкетирование";
    return full ? "Полный отчет по Тестированию студентов" : "Список студентов, кто не прошел Тестирование";
}

std::optional<SqlResult> AnketaReport::build(const AnketaChoice& choice, const std::string& currentFileName)
{
    log_.addLine("Инициализация...");
    log_.addLine(choice.kind == AnketaKind::Questionnaire ? "Собираем данные по анкетированию..."
                                                          : "Собираем данные по тестированию...");
    try {
        const std::string text = statement(choice);
        // Counts line feeds plus one. This equals the number of lines as long as no line carries a
        // break of its own, and save() logs it.
        statementLines_ = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        log_.addLine("Получаем данные...");
        SqlEcho::write(log_, context_.settings.showSqlQuery, text);
        SqlResult result = context_.sql.open(ConnectionStrings::branch(context_.profile, "dbAnketaResult"), text);
        // page() reads columns 0 to 5 by index, so a narrower answer is refused here, inside the
        // try, and reported like any other failure.
        if (result.columns.size() < 6)
            throw SqlError("The answer has " + std::to_string(result.columns.size()) + " columns, 6 expected");
        context_.events.sendlog("Успешно сформировал " + fileName(choice));
        log_.addLine("Готово!");
        return result;
    } catch (const std::exception& error) {
        log_.addLine(FailedLine);
        log_.addLine(std::string("   ") + error.what());
        context_.events.sendlog("Не удалось сформировать " + currentFileName);
        return std::nullopt;
    }
}

std::vector<std::string> AnketaReport::page(const std::string& title, const SqlResult& rows,
                                            std::vector<std::string>* logLines)
{
    std::vector<std::string> lines{"<html> <head> <title> " + html(title) + "</title> </head> <body>",
                                   "<table border=1 wight=100%>"};
    std::string previous;
    // Rows arrive sorted by questionnaire or test name, so a heading row is written only when
    // column 0 changes: names A, A, B give headings A and B over three student rows. A first row
    // with an empty name gets no heading, because previous starts empty.
    for (const SqlRow& row : rows.rows) {
        const std::string& name = row.at(0).text();
        if (name != previous) {
            lines.push_back(" <tr> <td colspan = 3><b>" + html(name) + "</b></td> </tr>");
            previous = name;
        }
        const std::string person = row.at(1).text() + " " + row.at(2).text() + " " + row.at(3).text();
        if (logLines)
            logLines->push_back(person);
        std::string line = "<tr> <td>" + html(person);
        // A NULL group leaves a blank cell and a NULL date shows "-"; any other date is
        // reformatted by displayDate and escaped.
        line += row.at(4).isNull() ? "</td><td> " : "</td><td>" + html(row.at(4).text());
        line += row.at(5).isNull() ? "</td><td> - </td></tr>" : "</td><td>" + html(displayDate(row.at(5).text())) + "</td></tr>";
        lines.push_back(line);
    }
    lines.emplace_back("<table></body> </html>");
    return lines;
}

std::optional<std::filesystem::path> AnketaReport::save(const SqlResult& rows, const std::string& typedFileName)
{
    // With no rows nothing is written and the typed name is not checked.
    if (rows.rows.empty()) {
        log_.addLine("Нет данных для формирования! Укажите нужный диапазон и нажмите кнопку \"Сформировать\".");
        return std::nullopt;
    }
    // Called outside the try, so a rejected name propagates without the failure line being logged.
    const std::string name = PageFileName::typed(typedFileName);
    log_.addLine("Формируем " + name);
    try {
        std::vector<std::string> logLines;
        const std::vector<std::string> lines = page(name, rows, &logLines);
        // statementLines_ comes from the last build; before any build it is zero.
        log_.addLine(std::to_string(statementLines_));
        for (const auto& line : logLines)
            log_.addLine(line);
        const std::filesystem::path file = context_.programFolder / (name + ".htm");
        // Written only after the log lines, so a failure here still leaves the student names in
        // the log before the failure line.
        AtomicFile::write(file, ReportPage::bytes({lines, {}}));
        log_.addLine("Готово!");
        return file;
    } catch (const std::exception&) {
        log_.addLine("Не удалось сформировать отчет!");
        throw;
    }
}

}  // namespace zt
