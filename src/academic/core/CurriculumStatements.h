#pragma once
// The statements of the curricula viewer: the lesson kinds of its check list, the
// curriculum codes, and the extract of a curriculum (every lesson of every module with
// the training product serving it). Values enter only through SqlText.

#include <string>
#include <vector>

namespace zt {

// Items of the scope radio buttons.
enum class CurriculumScope { Current = 0, AllUsed = 1, Important = 2 };

struct CurriculumExtractRequest {
    std::string code;             // "Код учебного плана:"
    std::string admissionSeason;  // "2008-09", or empty for "Все сезоны"
    std::string shownSeason;      // "2008-9", or empty for "Все сезоны"
    CurriculumScope scope = CurriculumScope::Current;
    bool allColumns = false;         // "Заполнять все колонки"
    bool testingSystemOnly = true;   // "Только занятия в ZADUZU"
};

class CurriculumStatements {
public:
    // The lesson kinds whose marks come from the testing system (database dbDictionary).
    static std::string lessonKinds();
    // Every curriculum code (database dbCurriculum).
    static std::string codes();
    // The extract (database dbExtraction). Throws SqlInputError for an admission season
    // that is not of the form "YYYY-MM".
    static std::string extract(const CurriculumExtractRequest& request);
    // The statement's lines, for the log pane.
    static std::vector<std::string> extractLines(const CurriculumExtractRequest& request);
};

}  // namespace zt
