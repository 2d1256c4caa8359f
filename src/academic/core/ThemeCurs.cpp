/*
 * Builds dbDictionary statements for three steps in turn: the kinds of work that have themes, the
 * disciplines of a kind or the diploma sections, and the themes of one of these. It turns their
 * rows into ThemeKind and ThemeSection values or into result-pane lines. The diploma themes travel
 * as an extra kind with an empty id, and each step checks the diploma flag to pick its statement
 * and columns. save writes the pane lines as an HTML page under the program folder, opens it, and
 * reports to the log pane and the event record.
 */
#include "academic/core/ThemeCurs.h"

#include "academic/core/PageFileName.h"
#include "academic/core/ReportPage.h"
#include "common/AtomicFile.h"
#include "common/HtmlText.h"
#include "common/SqlText.h"
#include "common/TextFile.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Only logged: search still returns its empty line list and records success.
const char* const NotFound = "Не найдены темы курсовых по выбранной дисциплине, попробуйте выбрать другую дисциплину";

// Every text put into a page passes through here, so names and theme lines are escaped before
// being joined with markup.
std::string html(const std::string& text)
{
    return HtmlText::escape(text);
}

// Example: Направление "Экономика", Тема "Финансы", Язык "English" gives "Экономика - Финансы
// (English)". A language that trims to "Не определен" adds no suffix.
std::string sectionName(const SqlResult& result, std::size_t row)
{
    std::string name = result.field(row, "Направление").text() + " - " + result.field(row, "Тема").text();
    const std::string& language = result.field(row, "Язык").text();
    if (trimmedText(language) != "Не определен")
        name += " (" + language + ")";
    return name;
}

// Rows arrive ordered by module, then theme name. A "Модуль <name>" heading is emitted whenever
// the trimmed module name changes, and numbering restarts there. Example: A/t1, A/t2, B/t3 gives
// "Модуль A", "1. t1", "2. t2", "Модуль B", "1. t3". The first row always opens a heading unless
// its name trims to empty.
std::vector<std::string> courseLines(const SqlResult& result)
{
    std::vector<std::string> lines;
    std::string module;
    int counter = 0;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        const std::string& name = result.field(row, "MName").text();
        if (trimmedText(name) != trimmedText(module)) {
            module = name;
            counter = 0;
            lines.push_back("Модуль " + name);
        }
        ++counter;
        std::string line = std::to_string(counter) + ". " + result.field(row, "Name").text();
        // Status 4 is the one the currentOnly filter keeps. Any other status is still listed, but
        // marked as annulled.
        if (result.field(row, "StatusID").text() != "4")
            line += " (!!!ТЕМА АННУЛИРОВАНА!!!)";
        lines.push_back(line);
    }
    return lines;
}

// One "Number. Mname" line per theme, in the Number order the statement asks for.
std::vector<std::string> diplomaLines(const SqlResult& result)
{
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < result.rows.size(); ++row)
        lines.push_back(result.field(row, "Number").text() + ". " + result.field(row, "Mname").text());
    return lines;
}

}  // namespace

ThemeCurs::ThemeCurs(AppContext& context, LogSink& log) : context_(context), log_(log) {}

// Every statement of this class runs on the dbDictionary branch of the current profile.
SqlResult ThemeCurs::open(const std::string& statement)
{
    return context_.sql.open(ConnectionStrings::branch(context_.profile, "dbDictionary"), statement);
}

// The join with the map table lists only kinds that have at least one mapped theme. Grouping
// removes the duplicates the join produces.
std::string ThemeCurs::kindsStatement()
{
    return SqlText::joinLines(
        {"USE DbDictionary", "SELECT [dbDictionary].[dbo].[ctg_TPKind].TPKINDID,Name",
         "FROM [dbDictionary].[dbo].[ctg_TPKind], [dbDictionary].[dbo].[fa_TermTopicModDiscipMap]",
         "WHERE [dbDictionary].[dbo].[ctg_TPKind].TPKINDID = [dbDictionary].[dbo].[fa_TermTopicModDiscipMap].TPKINDID",
         "Group by [dbDictionary].[dbo].[ctg_TPKind].TPKINDID,Name", "Order by Name"});
}

// The diploma statement ignores the kind and returns every section with its direction and
// language. The left join keeps sections that have no language row.
std::string ThemeCurs::sectionsStatement(const ThemeKind& kind, bool diploma)
{
    if (diploma)
        return SqlText::joinLines(
            {"USE DBDictionary",
             "SELECT [DiplomThemeSectionID], edu_Direction.DirectID, fa_DiplomThemeSection.[Name] as Тема, "
             "edu_Direction.name as Направление, edu_Language.Name as Язык",
             "FROM [dbDictionary].[dbo].edu_Direction ,[dbDictionary].[dbo].[fa_DiplomThemeSection]",
             "left join  [dbDictionary].[dbo].[edu_Language] on edu_Language.LanguageID = fa_DiplomThemeSection.LanguageID",
             "Where fa_DiplomThemeSection.DirectID=edu_Direction.DirectID", "Order by Направление, Тема, Язык"});
    // Course disciplines are those mapped to the kind's TPKINDID. The id is put into the text
    // through SqlText::integer, and grouping collapses repeated mappings.
    return SqlText::joinLines({"USE DBDictionary", "SELECT edu_ModDiscip.ModDiscipID, edu_ModDiscip.Code, edu_ModDiscip.FName ",
                               "From edu_ModDiscip, fa_TermTopicModDiscipMap",
                               "WHERE edu_ModDiscip.ModDiscipID = fa_TermTopicModDiscipMap.ModDiscipID",
                               "AND TPKINDID = " + SqlText::integer(kind.id),
                               "Group by edu_ModDiscip.ModDiscipID, edu_ModDiscip.Code, edu_ModDiscip.FName",
                               "Order by FName"});
}

// The diploma statement needs only the section id. The course statement is built in pieces because
// the StatusID filter is optional and, like the kind filter, must come before ORDER BY.
std::string ThemeCurs::themesStatement(const ThemeSearch& search)
{
    const std::string id = SqlText::integer(search.section.id);
    if (search.diploma)
        return SqlText::joinLines({"USE DBDictionary", "SELECT     Number,Name as Mname", "FROM        [fa_DiplomTheme]",
                                   "WHERE    DiplomThemeSectionID = " + id, "ORDER BY Number"});
    std::string text = SqlText::joinLines(
        {"USE DBDictionary", "SELECT     fa_TermTopic.Name,StatusID,Edu_ModuleName.Name as MName",
         "FROM         fa_TermTopicModDiscipMap,fa_TermTopic,Edu_ModuleName ",
         "WHERE      (fa_TermTopicModDiscipMap.TermTopicID = fa_TermTopic.TermTopicID) AND "
         "(fa_TermTopicModDiscipMap.ModDiscipID = " + id + ")",
         "AND (fa_TermTopicModDiscipMap.ModuleNameID=Edu_ModuleName.ModuleNameID)"});
    // Appended with \r\n, so it continues the WHERE conjunction on its own line.
    if (search.currentOnly)
        text += "\r\nAND StatusID=4";
    return text + "\r\nAND TPKINDID = " + SqlText::integer(search.kind.id) +
           "\r\nORDER BY Edu_ModuleName.ModuleNameID,fa_TermTopic.Name";
}

// The diploma item is appended last with an empty id, so it is present even when no kind has
// themes. "Готово!" is logged only on success, and a failure shows the connection dialog and
// returns nothing.
std::optional<std::vector<ThemeKind>> ThemeCurs::loadKinds()
{
    try {
        const SqlResult result = open(kindsStatement());
        std::vector<ThemeKind> kinds;
        for (std::size_t row = 0; row < result.rows.size(); ++row)
            kinds.push_back({result.field(row, "TPKINDID").text(), result.field(row, "Name").text()});
        kinds.push_back({"", DiplomaKind});
        log_.addLine("Готово!");
        return kinds;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {ConnectionError, "Расширенная ошибка:", error.what()});
        return std::nullopt;
    }
}

// Unlike loadKinds and search, this has no catch: statement failures reach the caller. Diploma
// sections get an empty code and a name composed by sectionName.
std::vector<ThemeSection> ThemeCurs::loadSections(const ThemeKind& kind, bool diploma)
{
    log_.addLine("Сбор дисциплин для " + kind.name);
    const SqlResult result = open(sectionsStatement(kind, diploma));
    std::vector<ThemeSection> sections;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        if (diploma)
            sections.push_back({result.field(row, "DiplomThemeSectionID").text(), "", sectionName(result, row)});
        else
            sections.push_back({result.field(row, "ModDiscipID").text(), result.field(row, "Code").text(),
                                result.field(row, "FName").text()});
    }
    return sections;
}

// The flow is: log the step, build the statement, run it, shape the rows into pane lines, record
// success. Any exception on that path ends with the connection dialog and no lines.
std::optional<std::vector<std::string>> ThemeCurs::search(const ThemeSearch& search)
{
    try {
        if (search.diploma) {
            log_.addLine("Сбор тем дипломных работ по дисциплине " + search.section.name);
        } else {
            log_.addLine("Сбор тем для " + search.kind.name + " по дисциплине " + search.section.name);
        }
        const std::string statement = themesStatement(search);
        // Only course statements are echoed, one log line per statement line.
        if (!search.diploma)
            for (const auto& line : TextFile::splitLines(statement))
                log_.addLine(line);
        const SqlResult result = open(statement);
        if (result.rows.empty())
            log_.addLine(NotFound);
        std::vector<std::string> lines = search.diploma ? diplomaLines(result) : courseLines(result);
        context_.events.sendlog("Успешно получил актуальных список тем по " + search.kind.name + " по дисциплине " +
                                search.section.name);
        log_.addLine("Готово!");
        return lines;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {ConnectionError, "Расширенная ошибка:", error.what()});
        return std::nullopt;
    }
}

// The folder depends on the mode, and the file name comes from PageFileName::fromTexts over the
// caption. Example: kind "Курсовые", name "X", course mode gives "Темы по дисциплинам" /
// fromTexts("Темы по Курсовые по дисциплине X") + ".htm".
fs::path ThemeCurs::pageFile(bool diploma, const std::string& kindText, const std::string& nameText)
{
    return fs::path(diploma ? "Темы дипломных работ" : "Темы по дисциплинам") /
           (PageFileName::fromTexts("Темы по " + kindText + " по дисциплине " + nameText) + ".htm");
}

// In diploma mode kindText is unused. In course mode a pane line beginning with "Модуль" (rfind at
// 0 is a prefix test) becomes a centred italic heading, and every other line is escaped and ends
// in <br>.
std::vector<std::string> ThemeCurs::page(bool diploma, const std::string& kindText, const std::string& nameText,
                                         const std::vector<std::string>& paneLines, const std::string& programVersion)
{
    const std::string kind = html(kindText);
    const std::string name = html(nameText);
    std::vector<std::string> lines;
    if (diploma) {
        lines.push_back("<html> <head> <title> Темы дипломных работ по дисциплине " + name + "</title> </head> <body>");
        lines.push_back(ReportPage::generatedByLine(programVersion));
        lines.push_back("<p align=center><font size =5 ><b> Список тем для дипломных работ</b></p></font>");
        lines.push_back("<b> Дисциплина " + name + "</b> <br> <br>");
        for (const auto& line : paneLines)
            lines.push_back(html(line) + "<br>");
    } else {
        lines.push_back("<html> <head> <title> " + kind + " по дисциплине " + name + "</title> </head> <body>");
        lines.push_back(ReportPage::generatedByLine(programVersion));
        lines.push_back("<p align=center><font size =5 ><b> " + kind + " по дисциплине <br></b>" + name + "<br>");
        lines.push_back("<b> Список тем на выбор</b></Font></p>");
        for (const auto& line : paneLines)
            lines.push_back(line.rfind("Модуль", 0) == 0 ? "<p align=center><font size =4 ><i>" + html(line) + "</i></font></p>"
                                                         : html(line) + "<br>");
    }
    lines.push_back("</body> </html>");
    return lines;
}

std::optional<fs::path> ThemeCurs::save(bool diploma, const std::string& kindText, const std::string& nameText,
                                        const std::vector<std::string>& paneLines)
{
    log_.addLine("Формирование файла...");
    try {
        // Both folders are created whichever mode is saved, and an existing folder is not an
        // error.
        fs::create_directories(context_.programFolder / "Темы по дисциплинам");
        fs::create_directories(context_.programFolder / "Темы дипломных работ");
        const fs::path file = context_.programFolder / pageFile(diploma, kindText, nameText);
        // The page lines go into ReportPage::bytes with an empty second part, and the bytes are
        // handed to AtomicFile::write.
        AtomicFile::write(file,
                          ReportPage::bytes({page(diploma, kindText, nameText, paneLines, context_.session.programVersion), {}}));
        if (diploma) {
            log_.addLine("Файл сформирован под именем:Темы дипломных работ по дисциплине " + nameText + ".htm");
            context_.events.sendlog("Успешно сформировал файл: Темы дипломных работ по дисциплине " + nameText + ".htm");
        } else {
            const std::string name = "Темы по " + kindText + " по дисциплине " + nameText + ".htm";
            log_.addLine("Файл сформирован под именем: " + name);
            context_.events.sendlog("Успешно сформировал файл: " + name);
        }
        // Failing to open the page is only logged: the file was written, so its path is still
        // returned.
        if (!context_.launcher.openDocument(file.string()))
            log_.addLine("Не удалось открыть файл " + file.string());
        return file;
    } catch (const std::exception& error) {
        log_.addLine(std::string("Не удалось сформировать файл по причине: ") + error.what());
        context_.events.sendlog("Не удалось сформировал файл: Темы дипломных работ по дисциплине " + nameText + ".htm");
        return std::nullopt;
    }
}

}  // namespace zt
