#pragma once
// Statements that several academic windows send word for word: the contract list behind
// the student frame, the list of study groups, the individual plan of a contract, the
// lesson kinds of the testing system and the joins of the curriculum extraction. Values
// enter only through SqlText.

#include <string>
#include <vector>

namespace zt {

class AcademicStatements {
public:
    // Every study contract with its student, ordered by name (database dbProgressRegister).
    static std::string contractList();
    // The groups of the contracts that are studying (statuses 2, 5, 6) (database ContingentF).
    static std::string groupList();
    // The disciplines of a contract's individual plan (database dbIplanningF). Throws
    // SqlInputError when the id is not a number.
    static std::string individualPlan(const std::string& contractId);
    // The lesson kinds whose marks come from the testing system (database dbDictionary).
    static std::string lessonKinds();
    // Every enabled lesson kind by name (database dbDictionary).
    static std::string allLessonKinds();
    // The extraction's joins from the season sub-select to the training products' checks,
    // as the extract statements share them (the last line without a continuation).
    static std::vector<std::string> extractJoinLines();

    // The lines joined with CR LF.
    static std::string joined(const std::vector<std::string>& lines);
};

}  // namespace zt
