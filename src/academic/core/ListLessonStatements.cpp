/*
 * Builds the SQL text of the lesson extract, the re-credit, mark and testing-result passes, the
 * group's students and the base list as plain strings; nothing here connects or runs a statement.
 * extract joins pieces into one line vector in a fixed order: extractHead, the shared join lines
 * of AcademicStatements, progressJoin, the WHERE lines and addKindFilter. Each piece ends with the
 * keyword that the next piece continues. AcademicStatements::joined then makes one statement.
 * Every caller value passes through SqlText before it is spliced in, and no state is kept between
 * calls.
 */
#include "academic/core/ListLessonStatements.h"

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"

namespace zt {
namespace {

// Blank prefix of continuation lines; it only shapes the layout of the SQL text, not its meaning.
const std::string Indent(22, ' ');

// Gives the select list and the FROM chain up to the SeasonSemesterMap join. The last line ends
// with INNER JOIN, so the caller must append the next table's join right after it. With
// quickLaunch the PersonalLessonID column is added, which resolves only because progressJoin,
// given the same flag, adds the LEFT JOIN of PersonalLesson.
std::vector<std::string> extractHead(bool quickLaunch)
{
    std::vector<std::string> lines = {
        "Use dbExtraction ",
        "SELECT     dbCurriculum.dbo.VersionBySeason.Code, ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Code AS Код,",
        Indent + "dbDictionary.dbo.edu_ModDiscip.Name AS Дисциплина, dbDictionary.dbo.edu_ModuleName.Name AS НомМод, "
                 "Lesson.LessonNumber,",
        Indent + "dbDictionary.dbo.edu_LessonSubkind.Name AS ТипМодуля, dbCatalog.dbo.TrainingProduct.TPCode, "
                 "dbCatalog.dbo.TrainingProduct.TPID,",
        Indent + "dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID, dbDictionary.dbo.edu_ModDiscip.ModDiscipID, "
                 "Lesson.LessonID"};
    // The extra column begins with a comma because the preceding select line ends without one.
    if (quickLaunch)
        lines.push_back(" ,dbProgressRegister.dbo.PersonalLesson.PersonalLessonID");
    // Every join line below gets the Indent prefix; their order fixes the order of the tables in
    // the FROM chain.
    lines.push_back("FROM          ContingentF.dbo.StudyContract WITH (nolock) INNER JOIN");
    for (const char* line : {
             "ContingentF.dbo.Student WITH (nolock) ON ContingentF.dbo.StudyContract.StudentID = "
             "ContingentF.dbo.Student.StudentID INNER JOIN",
             "dbCurriculum.dbo.Curriculum WITH (nolock) ON ContingentF.dbo.StudyContract.CurriculumID = "
             "dbCurriculum.dbo.Curriculum.CurriculumID INNER JOIN",
             "dbCurriculum.dbo.Version WITH (nolock) ON dbCurriculum.dbo.Curriculum.CurriculumID = "
             "dbCurriculum.dbo.Version.CurriculumID AND",
             "dbCurriculum.dbo.Curriculum.CurriculumID = dbCurriculum.dbo.Version.CurriculumID INNER JOIN",
             "dbCurriculum.dbo.VersionBySeason WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = "
             "dbCurriculum.dbo.VersionBySeason.VersionID AND",
             "dbCurriculum.dbo.Version.VersionID = dbCurriculum.dbo.VersionBySeason.VersionID AND",
             "ContingentF.dbo.StudyContract.SeasonID = dbCurriculum.dbo.VersionBySeason.SeasonID INNER JOIN",
             "Extraction WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = Extraction.VersionID INNER JOIN",
             "dbCurriculum.dbo.SeasonSemesterMap WITH (nolock) ON",
             "ContingentF.dbo.StudyContract.SeasonID = dbCurriculum.dbo.SeasonSemesterMap.SetSeasonID AND",
             "Extraction.SeasonID = dbCurriculum.dbo.SeasonSemesterMap.CurSeasonID AND",
             "Extraction.SemesterID = dbCurriculum.dbo.SeasonSemesterMap.SemesterID INNER JOIN",
         })
        lines.push_back(Indent + line);
    return lines;
}

// Gives the ON clause of the ProgressLesson join, which extract opens with LEFT OUTER JOIN. It
// matches on contract, lesson, module, subkind and lesson number. contractId is spliced in
// unchanged, so it must already be the SqlText::integer form that extract passes.
std::vector<std::string> progressJoin(const std::string& contractId, bool quickLaunch)
{
    std::vector<std::string> lines;
    for (const char* line : {
             "dbProgress.dbo.ProgressLesson WITH (nolock) ON",
             "ContingentF.dbo.StudyContract.StudyContractID = dbProgress.dbo.ProgressLesson.StudyContractID AND",
             "Lesson.LessonID = dbProgress.dbo.ProgressLesson.LessonID AND",
             "dbDictionary.dbo.edu_Module.ModuleID = dbProgress.dbo.ProgressLesson.ModuleID AND",
             "Lesson.LessonSubkindID = dbProgress.dbo.ProgressLesson.LessonSubkindID AND",
             "Lesson.LessonNumber = dbProgress.dbo.ProgressLesson.LessonNumber",
         })
        lines.push_back(Indent + line);
    // A LEFT JOIN keeps lessons that have no personal lesson; for them the PersonalLessonID column
    // is NULL.
    if (quickLaunch)
        lines.push_back(std::string(18, ' ') +
                        "LEFT JOIN dbProgressRegister.dbo.PersonalLesson ON "
                        "(dbProgressRegister.dbo.PersonalLesson.StudyContractID = " +
                        contractId + ") AND (dbProgressRegister.dbo.PersonalLesson.LessonID = Lesson.LessonID)");
    return lines;
}

// Adds one parenthesised OR group over the checked kinds only. For checked ids 3 and 5 it adds
// "AND ( (...LessonSubkindID = 3)", then "OR (...LessonSubkindID = 5)", then ")". If kinds is
// empty or nothing is checked, first stays true, no line is added and no kind filter applies.
void addKindFilter(std::vector<std::string>& lines, const std::vector<LessonKind>& kinds)
{
    bool first = true;
    for (const LessonKind& kind : kinds) {
        if (!kind.checked)
            continue;
        lines.push_back(Indent + (first ? "AND ( " : "OR ") + "(dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID = " +
                        SqlText::integer(kind.id) + ")");
        first = false;
    }
    if (!first)
        lines.push_back(Indent + ")");
}

// Builds the mark pass over one marks table in the named database. table is only ever a literal
// from this file, so it is spliced in without SqlText. extraCondition is appended directly after
// the last MarkKindID parenthesis, so it must begin with " AND" to read. The USE clause and the
// SELECT share one line.
std::string marks(const std::string& table, const std::string& database, const std::string& contractId,
                  const std::string& extraCondition)
{
    return AcademicStatements::joined(
        {"Use " + SqlText::databaseName(database) + " SELECT     " + table + ".LessonID, " + table + ".MarkKindID, " +
             "Protocol.DocNumber, Protocol.CreateDate",
         "FROM         " + table + " INNER JOIN", Indent + "Protocol ON " + table + ".ProtocolID = Protocol.ProtocolID",
         "WHERE     (" + table + ".MarkKindID > 2) AND (" + table + ".MarkKindID <> 7) AND (" + table +
             ".MarkKindID <> 8)" + extraCondition,
         "AND (StudyContractID = " + SqlText::integer(contractId) + ")", "order by Protocol.CreateDate"});
}

}  // namespace

// The contract id is converted once and reused in the PersonalLesson join and in the WHERE clause,
// so a value SqlText refuses stops the build before any line is made.
std::string ListLessonStatements::extract(const std::string& contractId, const ExtractFilter& filter)
{
    const std::string id = SqlText::integer(contractId);
    std::vector<std::string> lines = extractHead(filter.quickLaunch);
    std::vector<std::string> joins = AcademicStatements::extractJoinLines();
    // extractJoinLines must return at least one line, since back() is called on it. Appending LEFT
    // OUTER JOIN to its last line lets progressJoin's first line, the ProgressLesson table,
    // continue it. Lessons without a progress row therefore stay in the result unless the check
    // below removes them.
    joins.back() += " LEFT OUTER JOIN";
    lines.insert(lines.end(), joins.begin(), joins.end());
    const std::vector<std::string> progress = progressJoin(id, filter.quickLaunch);
    lines.insert(lines.end(), progress.begin(), progress.end());
    lines.push_back("WHERE     (ContingentF.dbo.StudyContract.StudyContractID = " + id + ")");
    // Unless the individual plan is ignored, the outer join is narrowed back to lessons that have
    // a ProgressLesson row.
    if (!filter.ignoreIndividualPlan)
        lines.push_back("AND (dbProgress.dbo.ProgressLesson.ProgressLessonID IS NOT NULL)");
    addKindFilter(lines, filter.kinds);
    // An empty season means no season filter; otherwise the season is compared as a quoted
    // literal.
    if (!filter.season.empty())
        lines.push_back(Indent + "AND (ExtrSeason.Season = '" + SqlText::inLiteral(filter.season) + "'" + ")");
    lines.push_back("ORDER BY ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Name, dbDictionary.dbo.edu_ModuleName.Name, "
                    "Lesson.LessonNumber");
    return AcademicStatements::joined(lines);
}

// Same shape as the marks helper, but fixed to the Reckon table in dbProgress and with
// StudyContractID qualified by the table.
std::string ListLessonStatements::reCredits(const std::string& contractId)
{
    return AcademicStatements::joined(
        {"Use dbProgress SELECT  Reckon.LessonID, Reckon.MarkKindID,  Protocol.DocNumber, Protocol.CreateDate",
         "FROM         Reckon INNER JOIN", Indent + "Protocol ON Reckon.ProtocolID = Protocol.ProtocolID",
         "   WHERE     (Reckon.MarkKindID > 2) AND (Reckon.MarkKindID <> 7) AND (Reckon.MarkKindID <> 8)",
         "AND (Reckon.StudyContractID = " + SqlText::integer(contractId) + ")", "order by Protocol.CreateDate"});
}

// Module marks take no condition beyond the shared MarkKindID one.
std::string ListLessonStatements::moduleMarks(const std::string& database, const std::string& contractId)
{
    return marks("ModMark", database, contractId, "");
}

// CurrMark rows must also have ProtocolStatusID=2; the leading blank of the condition separates it
// from the preceding parenthesis.
std::string ListLessonStatements::controlMarks(const std::string& database, const std::string& contractId)
{
    return marks("CurrMark", database, contractId, " AND (ProtocolStatusID=2)");
}

std::string ListLessonStatements::testingResults(const std::string& contractId)
{
    return AcademicStatements::joined(
        {"Use dbRORUDResult SELECT  LessonID,MarkKindID",
         "FROM StudySession WHERE     (MarkKindID > 2) AND (MarkKindID <> 7) AND (MarkKindID <> 8)",
         "AND (StudyContractID = " + SqlText::integer(contractId) + ")"});
}

// The group name is compared as a quoted literal against StudyGroup. The lines are returned
// unjoined, and groupStudents joins them.
std::vector<std::string> ListLessonStatements::groupStudentLines(const std::string& group)
{
    return {"Use dbProgressRegister",
            "SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, Student.SecName, "
            "StudyContract.ContractNumber",
            "FROM         Student INNER JOIN", Indent + "StudyContract ON Student.StudentID = StudyContract.StudentID",
            "WHERE     StudyContract.StudyGroup = '" + SqlText::inLiteral(group) + "'",
            "ORDER BY Student.Surname, Student.Name, Student.SecName"};
}

std::string ListLessonStatements::groupStudents(const std::string& group)
{
    return AcademicStatements::joined(groupStudentLines(group));
}

std::string ListLessonStatements::baseListSelect()
{
    return "Select BaseName from BaseProgress";
}

// Run in order, the delete empties BaseProgress before the inserts, so the table ends up holding
// the given names. Duplicate names give duplicate rows, and an empty vector leaves only the
// delete.
std::vector<std::string> ListLessonStatements::baseListSave(const std::vector<std::string>& databases)
{
    std::vector<std::string> statements{"Delete from BaseProgress"};
    for (const auto& database : databases)
        statements.push_back(AcademicStatements::joined(
            {"Insert Into BaseProgress", "(BaseName)", "VALUES     ('" + SqlText::inLiteral(database) + "'" + ")"}));
    return statements;
}

}  // namespace zt
