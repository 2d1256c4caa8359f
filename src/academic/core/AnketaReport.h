#pragma once
// Test and questionnaire results: the students who answered the questionnaires (or took the
// tests) in a range of days, or those who have not, and the list saved as a page grouped by
// questionnaire or test. Runs on a worker thread; lines go to the window's log pane.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/DayRangeCondition.h"
#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LogSink;

// Items of "Сформировать отчет по" and "Фильтрация".
enum class AnketaKind { Questionnaire = 0, Test = 1 };
enum class AnketaFilter { Full = 0, NotPassed = 1 };

struct AnketaChoice {
    AnketaKind kind = AnketaKind::Questionnaire;
    AnketaFilter filter = AnketaFilter::Full;
    DayRange answered;  // "С:" and "по:"; not used for NotPassed
};

class AnketaReport {
public:
    static constexpr const char* FailedLine =
        "Не удалось сформировать отчет! Проверьте строки подключения к ContingentF, dbAnketaResults, dbAnketaStorage, "
        "после чего повторите попытку.";

    AnketaReport(AppContext& context, LogSink& log);

    static std::string statement(const AnketaChoice& choice);
    // The file name the window shows after a build.
    static std::string fileName(const AnketaChoice& choice);

    // Opens the statement. On failure logs the failure line, records it in the event log
    // under currentFileName and returns none.
    std::optional<SqlResult> build(const AnketaChoice& choice, const std::string& currentFileName);
    // Writes the rows as "<typed name>.htm" into the program folder; returns the file, or none
    // when there are no rows (logged). Throws PageFileNameError for a name that cannot be used;
    // a failure while writing is logged and thrown.
    std::optional<std::filesystem::path> save(const SqlResult& rows, const std::string& typedFileName);

    // The page's lines and the log lines (one per student) for the rows.
    static std::vector<std::string> page(const std::string& title, const SqlResult& rows,
                                         std::vector<std::string>* logLines = nullptr);

private:
    AppContext& context_;
    LogSink& log_;
    std::size_t statementLines_ = 0;  // of the last statement sent, logged with the page
};

}  // namespace zt
