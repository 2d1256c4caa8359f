#pragma once
// The curricula viewer: the lesson kinds and curriculum codes of its lists, the extract of
// a curriculum, its HTML page, the comparison of the extract's products with the first
// content folder, and the resulting list for DC++ (ADLSearch.xml with the catalogue sizes)
// and as names for the download window or a text file. Runs on a worker thread; lines go
// to the window's log pane, failures to the message dialog.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/CurriculumFilter.h"
#include "academic/core/CurriculumPage.h"
#include "academic/core/CurriculumStatements.h"
#include "academic/core/LessonKind.h"
#include "content/core/AdlSearchFile.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;

class Curriculum {
public:
    static constexpr const char* AllSeasons = "Все сезоны";
    static constexpr const char* FailedLine = "Не смог выгрузить учебный план";
    static const std::vector<std::string>& admissionSeasons();  // "2005-02" … "2015-09"
    static const std::vector<std::string>& shownSeasons();      // "2005-2" … "2015-9"
    static const std::vector<std::string>& testingSystemKinds();
    static const std::vector<std::string>& homeStudyKinds();
    // The captions of the extract grid's columns.
    static const std::vector<std::string>& captions();

    Curriculum(AppContext& context, LogSink& log, Progress& progress);

    // Throw on failure (the window shows the error).
    std::vector<LessonKind> loadKinds();
    std::vector<std::string> loadCodes();

    // The rows of the extract; none when the seasons are in the wrong order or the
    // statement failed (the dialog was shown).
    std::optional<std::vector<CurriculumRow>> extract(const CurriculumExtractRequest& request);
    // Writes and opens the page; the file written.
    std::filesystem::path savePage(const CurriculumPageRequest& request, const std::vector<CurriculumRow>& rows);
    // The products the filter keeps; on a failure the dialog names the last file and the
    // products found so far are returned.
    std::vector<FilteredProduct> filter(const std::vector<CurriculumRow>& rows, CurriculumFilterRequest request);

    // The searches for DC++: group "Zarvel-IK", the catalogue size (±256 bytes when
    // approximate) as the size limits.
    static std::vector<AdlSearchEntry> adlEntries(const std::vector<FilteredProduct>& products, bool approximate,
                                                  bool autoQueue);
    static std::vector<std::string> archives(const std::vector<FilteredProduct>& products);

private:
    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
};

}  // namespace zt
