#pragma once
// The extract of a curriculum as an HTML page ("Учебные планы/Выписка из учебного плана с
// кодом <code>.htm"): Windows-1251, CR LF, every text from the databases escaped.

#include <string>
#include <vector>

#include "academic/core/CurriculumFilter.h"
#include "platform/Clock.h"

namespace zt {

struct CurriculumPageRequest {
    std::string code;
    std::string admissionSeason;  // the combo box text
    std::string shownSeason;      // the combo box text
    std::string programVersion;
    LocalDateTime generated;
};

class CurriculumPage {
public:
    static constexpr const char* Folder = "Учебные планы";

    // The file name inside the folder; path separators in the code become "_".
    static std::string fileName(const std::string& code);
    static std::vector<std::string> compose(const CurriculumPageRequest& request, const std::vector<CurriculumRow>& rows);
    static std::string bytes(const std::vector<std::string>& lines);
};

}  // namespace zt
