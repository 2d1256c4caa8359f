#pragma once
// The lessons of one study contract as the report needs them: whether the contract has an
// individual plan, its extract, and the positive marks found for it in the re-credits,
// the marks databases and, when asked, the testing system. Only reads; safe to run for
// several contracts at once, each with its own log and progress.

#include <string>
#include <vector>

#include "academic/core/LessonRow.h"
#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
struct ListLessonOptions;
class LogSink;
class Progress;

struct GatheredLessons {
    bool hasIndividualPlan = false;
    std::vector<LessonRow> rows;
};

class ContractLessons {
public:
    ContractLessons(AppContext& context, const ListLessonOptions& options, LogSink& log, Progress& progress);

    // Throws SqlError (or another std::exception) when a statement fails; the rows found
    // so far are then in `partial`, for the hand-over as the single report does it.
    GatheredLessons gather(const std::string& contractId);
    const std::vector<LessonRow>& partial() const { return gathered_.rows; }

    // The marks database names worth a statement: blank lines are left out.
    static std::vector<std::string> namedBases(const std::vector<std::string>& lines);

private:
    SqlResult open(const char* database, const std::string& statement, bool echo);
    bool individualPlan(const std::string& contractId);
    void extract(const std::string& contractId);
    void findMarks(const std::string& contractId);

    AppContext& context_;
    const ListLessonOptions& options_;
    LogSink& log_;
    Progress& progress_;
    GatheredLessons gathered_;
};

}  // namespace zt
