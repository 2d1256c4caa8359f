#pragma once
// The statements of the performance and debt report that only it sends: the extract of a
// contract's lessons, the passes over re-credits, marks and testing-system results, the
// students of a group and the marks database list of the local base. Values enter only
// through SqlText; a value that cannot enter is refused with SqlInputError.

#include <string>
#include <vector>

#include "academic/core/LessonKind.h"

namespace zt {

struct ExtractFilter {
    bool quickLaunch = false;           // adds the personal lesson of dbProgressRegister
    bool ignoreIndividualPlan = false;  // "Не учитывать индплан"
    std::vector<LessonKind> kinds;      // the checked ones filter the lessons
    std::string season;                 // empty: "Все сезоны"
};

class ListLessonStatements {
public:
    static std::string extract(const std::string& contractId, const ExtractFilter& filter);
    static std::string reCredits(const std::string& contractId);
    static std::string moduleMarks(const std::string& database, const std::string& contractId);
    static std::string controlMarks(const std::string& database, const std::string& contractId);
    static std::string testingResults(const std::string& contractId);
    static std::string groupStudents(const std::string& group);
    static std::vector<std::string> groupStudentLines(const std::string& group);

    static std::string baseListSelect();
    // "Delete from BaseProgress" and one insert per database name, in order.
    static std::vector<std::string> baseListSave(const std::vector<std::string>& databases);
};

}  // namespace zt
