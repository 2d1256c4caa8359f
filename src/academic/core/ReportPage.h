#pragma once
// The academic report page: the debts, performance or whole-extract page of one student
// contract, made from the working table of lessons. A pure function from the description
// of the report to the page's lines, and from those to the bytes of the file (Windows-1251,
// CR LF). Texts from the databases and from the user are escaped for HTML.

#include <string>
#include <vector>

#include "academic/core/LessonKind.h"
#include "academic/core/LessonRow.h"
#include "platform/Clock.h"

namespace zt {

// Items of "Отображать".
enum class ReportKind { Debts = 0, Performance = 1, Extract = 2 };
// Items of "Группировать по".
enum class ReportGrouping { ByLessonKind = 0, ByDiscipline = 1 };

struct ReportDescription {
    ReportKind kind = ReportKind::Debts;
    ReportGrouping grouping = ReportGrouping::ByDiscipline;
    std::vector<LessonRow> rows;    // the working table, in extract order
    std::vector<LessonKind> kinds;  // the check list, in its order
    bool quickLaunch = false;       // "Быстрый запуск продуктов для сервера"
    std::string serverAddress;      // the testing-system web server of the links
    std::string student;            // the student combo text
    std::string contract;           // the contract combo text
    bool hasIndividualPlan = true;
    std::string programVersion;     // the version shown on the main window
    LocalDateTime generated;
};

struct ReportPageText {
    std::vector<std::string> lines;     // the page, UTF-8, without line ends
    std::vector<std::string> logLines;  // one per lesson line written
};

class ReportPage {
public:
    static constexpr const char* Extension = ".htm";

    // The folder inside the program folder the kind's pages go to.
    static const char* folder(ReportKind kind);
    // The event log text of a written page.
    static std::string eventText(ReportKind kind, const std::string& student);
    // The file name from the "Имя файла:" text made safe (ReportFileName::safe), so the
    // page always lands in its folder.
    static std::string fileName(const std::string& typed);

    // "<p align=right> <font size =1 > Отчет сгенерирован программой <br>" + title + " ver. " +
    // version + "</font></p>": the line that names the program on the academic pages.
    static std::string generatedByLine(const std::string& programVersion);

    static ReportPageText compose(const ReportDescription& report);
    // The time a page was made, as its pages show it: "07.03.2015 09:05:04".
    static std::string timestamp(const LocalDateTime& at);
    // The lines as the file holds them: Windows-1251, each ended by CR LF; letters the code
    // page lacks as HTML character references.
    static std::string bytes(const ReportPageText& page);
};

}  // namespace zt
