/*
 * Builds fixed SQL statement texts for the academic windows as lists of lines joined with CR LF,
 * so each statement is sent line for line as written here. Continuation lines start with Indent,
 * twenty-two spaces; the extraction joins use twenty-six and twenty-eight spaces for their first
 * two lines. The only input value, a contract id, passes through SqlText::integer before it is
 * appended. The two lesson-kind statements share a seven-line head and differ only in their last
 * two lines.
 */
#include "academic/core/AcademicStatements.h"

#include "common/SqlText.h"

namespace zt {
namespace {

// Leading spaces of continuation lines; changing the count changes the text of every statement
// that uses it.
const std::string Indent(22, ' ');

// Lines 1 to 7 of the lesson-kind statements.
std::vector<std::string> lessonKindHead()
{
    // Joins the subkinds through the mark-source map, so a subkind mapped to several mark sources
    // yields one row per mapping unless the caller adds a filter or a grouping.
    return {"Use dbDictionary",
            "SELECT FNAME,edu_LessonSubkind.LessonSubkindID",
            "FROM edu_LessonSubkind, edu_MarkSource , edu_LessonMarkSourceMap WHERE",
            "edu_MarkSource.MarkSourceID = edu_LessonMarkSourceMap.MarkSourceID",
            "AND edu_LessonSubkind.LessonSubkindID = edu_LessonMarkSourceMap.LessonSubkindID",
            "And IsSelfEducation = 0",
            "And IsEnable = 1"};
}

}  // namespace

// Puts CR LF between lines, never after the last one, so three lines get two separators. No
// separator is added while the text is still empty, so empty leading lines vanish without one.
std::string AcademicStatements::joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

std::string AcademicStatements::contractList()
{
    return joined({"Use dbProgressRegister SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, "
                   "Student.SecName, StudyContract.ContractNumber",
                   "FROM         Student INNER JOIN", Indent + "StudyContract ON Student.StudentID = StudyContract.StudentID",
                   "ORDER BY Student.Surname, Student.Name, Student.SecName"});
}

std::string AcademicStatements::groupList()
{
    return joined({"Use ContingentF", "SELECT     StudyGroup", "FROM         StudyContract",
                   "WHERE     (ContractStatusID = 2) OR", Indent + "(ContractStatusID = 5) OR",
                   Indent + "(ContractStatusID = 6)", "GROUP BY StudyGroup", "ORDER BY StudyGroup"});
}

// The contract id is the statement's only variable part. It goes through SqlText::integer before
// it is appended to the WHERE line, so a bad id throws before any text is returned.
std::string AcademicStatements::individualPlan(const std::string& contractId)
{
    return joined({"Use dbIplanningF ",
                   "SELECT     dbDictionary.dbo.edu_CurDiscip.Name, dbDictionary.dbo.edu_CurDiscip.CurDiscipID",
                   "FROM         SelectedCurrDiscip INNER JOIN",
                   Indent + "dbCurriculum.dbo.Content ON SelectedCurrDiscip.ContentID = dbCurriculum.dbo.Content.ContentID "
                            "INNER JOIN",
                   Indent + "dbDictionary.dbo.edu_CurDiscip ON dbCurriculum.dbo.Content.CurDiscipID = "
                            "dbDictionary.dbo.edu_CurDiscip.CurDiscipID",
                   "WHERE     SelectedCurrDiscip.StudyContractID = " + SqlText::integer(contractId)});
}

// Narrows the shared head to a single mark source and orders by the sort column. Both added lines
// follow the head's final And condition.
std::string AcademicStatements::lessonKinds()
{
    std::vector<std::string> lines = lessonKindHead();
    lines.push_back("AND edu_MarkSource.MarkSourceID = 4");
    lines.push_back("order by sort");
    return joined(lines);
}

// Groups by name and id instead, which collapses the duplicate rows the mapping join gives when a
// subkind has several mark sources, then orders by name.
std::string AcademicStatements::allLessonKinds()
{
    std::vector<std::string> lines = lessonKindHead();
    lines.push_back(" Group by FNAME,edu_LessonSubkind.LessonSubkindID");
    lines.push_back("order by FNAME");
    return joined(lines);
}

// Returned as separate lines so callers can splice them into longer extract statements before
// joining. Every line but the last ends in a join keyword that the next line continues.
std::vector<std::string> AcademicStatements::extractJoinLines()
{
    return {
        std::string(26, ' ') + "(SELECT     SeasonID, CONVERT(varchar(4), YearIn) + '-'+ CONVERT(varchar(2), MonthIn) AS Season",
        std::string(28, ' ') + "FROM          dbDictionary.dbo.edu_Season WITH (nolock)) ExtrSeason ON Extraction.SeasonID = "
                               "ExtrSeason.SeasonID INNER JOIN",
        Indent + "DistribModule WITH (nolock) ON Extraction.ExtractionID = DistribModule.ExtractionID INNER JOIN",
        Indent + "Lesson WITH (nolock) ON DistribModule.DistribModuleID = Lesson.DistribModuleID INNER JOIN",
        Indent + "dbDictionary.dbo.edu_Module WITH (nolock) ON DistribModule.ModuleID = dbDictionary.dbo.edu_Module.ModuleID "
                 "INNER JOIN",
        Indent + "dbDictionary.dbo.edu_ModDiscipVersion WITH (nolock) ON",
        Indent + "dbDictionary.dbo.edu_Module.ModDiscipVersionID = dbDictionary.dbo.edu_ModDiscipVersion.ModDiscipVersionID "
                 "INNER JOIN",
        Indent + "dbDictionary.dbo.edu_ModDiscip WITH (nolock) ON",
        Indent + "dbDictionary.dbo.edu_ModDiscipVersion.ModDiscipID = dbDictionary.dbo.edu_ModDiscip.ModDiscipID INNER JOIN",
        Indent + "dbDictionary.dbo.edu_ModuleName WITH (nolock) ON",
        Indent + "dbDictionary.dbo.edu_Module.ModuleNameID = dbDictionary.dbo.edu_ModuleName.ModuleNameID INNER JOIN",
        Indent + "dbDictionary.dbo.edu_LessonSubkind WITH (nolock) ON",
        Indent + "Lesson.LessonSubkindID = dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID LEFT OUTER JOIN",
        Indent + "TPLesson WITH (nolock) ON Lesson.LessonID = TPLesson.LessonID LEFT OUTER JOIN",
        Indent + "dbCatalog.dbo.UseProduct WITH (nolock) ON TPLesson.UseProductID = dbCatalog.dbo.UseProduct.UseProductID "
                 "LEFT OUTER JOIN",
        Indent + "dbCatalog.dbo.TrainingProduct WITH (nolock) ON dbCatalog.dbo.UseProduct.TPID = "
                 "dbCatalog.dbo.TrainingProduct.TPID LEFT OUTER JOIN",
        Indent + "dbCatalog.dbo.TPCheck ON dbCatalog.dbo.TrainingProduct.TPID = dbCatalog.dbo.TPCheck.TPID",
    };
}

}  // namespace zt
