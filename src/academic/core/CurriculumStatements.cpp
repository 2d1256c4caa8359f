/*
 * Builds the SQL text for the curricula viewer. The extract statement is assembled as lines in
 * clause order: select list, FROM with its joins, the scope's WHERE, the optional season and
 * testing-system conditions, then GROUP BY and ORDER BY. extractLines returns these lines for
 * logging, and extract joins the same lines into the statement that runs. The lesson-kind and code
 * statements are fixed.
 */
#include "academic/core/CurriculumStatements.h"

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"

namespace zt {
namespace {

const std::string Indent(22, ' ');
// Opens a parenthesis; each use appends an ID and ")" to close it.
const std::string KindId = "(dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID = ";

void add(std::vector<std::string>& lines, std::initializer_list<std::string> more)
{
    lines.insert(lines.end(), more);
}

// The full form adds the six curriculum, season and lesson columns before the shared line, which
// ends with the kind, product, mark source and file size columns; the short form selects only
// those last six.
void selectLines(std::vector<std::string>& lines, bool allColumns)
{
    if (allColumns)
        add(lines, {"SELECT     dbCurriculum.dbo.VersionBySeason.Code, ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Code "
                    "AS Код,",
                    Indent + "dbDictionary.dbo.edu_ModDiscip.Name AS Дисциплина, dbDictionary.dbo.edu_ModuleName.Name AS "
                             "Модуль, Lesson.LessonNumber,"});
    else
        lines.push_back("SELECT");
    lines.push_back(Indent +
                    "dbDictionary.dbo.edu_LessonSubkind.Name AS Тип, dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID AS "
                    "ТипКод,dbCatalog.dbo.TrainingProduct.TPCode, "
                    "dbCatalog.dbo.TrainingProduct.TPID,MarkSourceID,dbCatalog.dbo.FileInfo.FileSize");
}

// StudyContract and the testing-system tables are listed with commas ahead of the join chain;
// their matching conditions come later, in scopeLines and in extractLines' testing block.
void fromLines(std::vector<std::string>& lines, const CurriculumExtractRequest& request)
{
    lines.push_back("FROM");
    if (request.scope == CurriculumScope::AllUsed)
        lines.push_back(" ContingentF.dbo.StudyContract, ");
    if (request.testingSystemOnly)
        lines.push_back(" dbDictionary.dbo.ctg_TPKind,dbDictionary.dbo.edu_LessonMarkSourceMap,dbCatalog.dbo.FileInfo,");
    add(lines,
        {Indent + "dbCurriculum.dbo.Curriculum WITH (nolock) INNER JOIN",
         Indent + "dbCurriculum.dbo.Version WITH (nolock) ON dbCurriculum.dbo.Curriculum.CurriculumID = "
                  "dbCurriculum.dbo.Version.CurriculumID AND",
         Indent + "dbCurriculum.dbo.Curriculum.CurriculumID = dbCurriculum.dbo.Version.CurriculumID INNER JOIN",
         Indent + "dbCurriculum.dbo.VersionBySeason WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = "
                  "dbCurriculum.dbo.VersionBySeason.VersionID AND",
         Indent + "dbCurriculum.dbo.Version.VersionID = dbCurriculum.dbo.VersionBySeason.VersionID INNER JOIN --AND",
         Indent + "Extraction WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = Extraction.VersionID INNER JOIN",
         Indent + "dbCurriculum.dbo.SeasonSemesterMap WITH (nolock) ON",
         Indent + "Extraction.SeasonID = dbCurriculum.dbo.SeasonSemesterMap.CurSeasonID AND",
         Indent + "Extraction.SemesterID = dbCurriculum.dbo.SeasonSemesterMap.SemesterID INNER JOIN"});
    for (const auto& line : AcademicStatements::extractJoinLines())
        lines.push_back(line);
    // Without the testing-system restriction the mark source and the catalogued file size
    // still come from their tables, joined so that lessons without them stay in the extract.
    if (!request.testingSystemOnly)
        add(lines, {Indent + "LEFT OUTER JOIN dbDictionary.dbo.edu_LessonMarkSourceMap WITH (nolock) ON "
                             "Lesson.LessonSubkindID = dbDictionary.dbo.edu_LessonMarkSourceMap.LessonSubKindID",
                    Indent + "LEFT OUTER JOIN dbCatalog.dbo.FileInfo WITH (nolock) ON dbCatalog.dbo.TrainingProduct.TPID = "
                             "dbCatalog.dbo.FileInfo.TPID AND dbCatalog.dbo.FileInfo.FileTypeID = 1"});
}

// Keeps rows that have a product ID and one of thirteen listed lesson subkind IDs.
void importantKinds(std::vector<std::string>& lines)
{
    const std::string six(6, ' ');
    const std::string four(4, ' ');
    add(lines, {"WHERE  (dbCatalog.dbo.TrainingProduct.TPID is not null)", std::string(8, ' ') + "\t" + six + "AND (",
                " \t   \t\t " + KindId + "33) -- ИРУ", six + "OR " + KindId + "62) --Работа с текстами",
                "\t\t\tOR " + KindId + "37) --МТ", six + "OR " + KindId + "61) --ТТ", six + "OR " + KindId + "69) --ПЭТ",
                six + "OR " + KindId + "77) -- Зачет", "\t\t\tOR " + KindId + "38) --Экз", six + "OR " + KindId + "39)--Зачет",
                six + "OR " + KindId + "120)--Диф Зач", six + "OR " + KindId + "25)--ИКТ2", six + "OR " + KindId + "87)--МРТ",
                four + "OR " + KindId + "1)--МЛ", four + "OR " + KindId + "2)--ВЛ", "  )"});
}

void scopeLines(std::vector<std::string>& lines, const CurriculumExtractRequest& request)
{
    // Each of the three scopes handled here opens the WHERE clause, so every condition added after
    // it starts with AND.
    switch (request.scope) {
    case CurriculumScope::Current:
        // With no admission season, every version of the code matches: "ABC" becomes LIKE 'ABC-%'.
        if (request.admissionSeason.empty()) {
            lines.push_back("WHERE     (dbCurriculum.dbo.VersionBySeason.Code like '" + SqlText::likeBody(request.code) +
                            "-%" + "'" + ")");
        } else {
            // Requires the form "2010-09": seven characters with '-' at index 4; substr(2, 5) then
            // gives "10-09" and the code "ABC-10-09".
            if (request.admissionSeason.size() != 7 || request.admissionSeason[4] != '-')
                throw SqlInputError("Сезон набора должен иметь вид ГГГГ-ММ: " + request.admissionSeason);
            lines.push_back("WHERE     (dbCurriculum.dbo.VersionBySeason.Code = '" +
                            SqlText::inLiteral(request.code + "-" + request.admissionSeason.substr(2, 5)) + "'" + ")");
        }
        break;
    case CurriculumScope::AllUsed:
        add(lines, {"WHERE ContingentF.dbo.StudyContract.CurriculumID = dbCurriculum.dbo.Curriculum.CurriculumID ",
                    "AND (ContingentF.dbo.StudyContract.ContractStatusID =1 ",
                    "OR ContingentF.dbo.StudyContract.ContractStatusID =2 ",
                    "OR ContingentF.dbo.StudyContract.ContractStatusID =6 ",
                    "OR ContingentF.dbo.StudyContract.ContractStatusID =12 ",
                    "OR ContingentF.dbo.StudyContract.ContractStatusID =13) "});
        break;
    case CurriculumScope::Important:
        importantKinds(lines);
        break;
    }
}

}  // namespace

// Enabled subkinds mapped to mark source 4, in their sort order; loadKinds reads the first column
// as the kind's first text and the second as the second.
std::string CurriculumStatements::lessonKinds()
{
    return AcademicStatements::joined({"Use dbDictionary", "SELECT FNAME,edu_LessonSubkind.LessonSubkindID",
                                       "FROM edu_LessonSubkind, edu_MarkSource , edu_LessonMarkSourceMap WHERE",
                                       "edu_MarkSource.MarkSourceID = edu_LessonMarkSourceMap.MarkSourceID",
                                       "AND edu_LessonSubkind.LessonSubkindID = edu_LessonMarkSourceMap.LessonSubkindID",
                                       "And IsEnable = 1", "AND edu_MarkSource.MarkSourceID = 4", "order by sort"});
}

// GROUP BY makes each code appear once, in sorted order.
std::string CurriculumStatements::codes()
{
    return AcademicStatements::joined(
        {"Use dbCurriculum", "SELECT     Code", "FROM         Curriculum", "GROUP BY Code", "ORDER BY Code"});
}

std::vector<std::string> CurriculumStatements::extractLines(const CurriculumExtractRequest& request)
{
    std::vector<std::string> lines{"Use dbExtraction "};
    selectLines(lines, request.allColumns);
    fromLines(lines, request);
    scopeLines(lines, request);
    // Compared as text, so the value must use the form stored in ExtrSeason.Season.
    if (!request.shownSeason.empty())
        lines.push_back(std::string(10, ' ') + "AND (ExtrSeason.Season = '" + SqlText::inLiteral(request.shownSeason) +
                        "'" + ")");
    if (request.testingSystemOnly)
        add(lines, {"AND dbDictionary.dbo.edu_LessonMarkSourceMap.LessonSubKindID = dbDictionary.dbo.ctg_TPKind.LessonSubKindID",
                    " AND MarkSourceID = 4", " AND FileTypeID = 1",
                    "AND dbCatalog.dbo.FileInfo.TPID = dbCatalog.dbo.TrainingProduct.TPID"});
    lines.push_back("AND dbCurriculum.dbo.SeasonSemesterMap.SetSeasonID=dbCurriculum.dbo.VersionBySeason.StartSeasonID");
    lines.push_back("Group by");
    // GROUP BY lists the same columns as the select list in either form, since the statement uses
    // no aggregates.
    if (request.allColumns)
        add(lines, {std::string(25, ' ') +
                        "dbCurriculum.dbo.VersionBySeason.Code, ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Code,",
                    Indent + "dbDictionary.dbo.edu_ModDiscip.Name , dbDictionary.dbo.edu_ModuleName.Name , Lesson.LessonNumber,"});
    lines.push_back(Indent +
                    "dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID, dbDictionary.dbo.edu_LessonSubkind.Name , "
                    "dbCatalog.dbo.TrainingProduct.TPCode, dbCatalog.dbo.TrainingProduct.TPID,MarkSourceID,FileSize");
    lines.push_back(request.allColumns ? "ORDER BY ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Name, "
                                         "dbDictionary.dbo.edu_ModuleName.Name, Lesson.LessonNumber"
                                       : "ORDER BY dbCatalog.dbo.TrainingProduct.TPID");
    return lines;
}

// Joins the lines that extractLines builds again here, so the text that runs is built from the
// same lines Curriculum::extract logged.
std::string CurriculumStatements::extract(const CurriculumExtractRequest& request)
{
    return AcademicStatements::joined(extractLines(request));
}

}  // namespace zt
