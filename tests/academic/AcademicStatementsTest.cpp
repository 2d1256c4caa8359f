// The statement texts of the academic reports, compared whole, and how values enter them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academic/core/AcademicStatements.h"
#include "academic/core/ListLessonStatements.h"
#include "common/SqlText.h"

namespace zt::test {
namespace {

// Twenty-two spaces, the indent the statements give their continuation lines; the expected texts
// build those lines from it.
const std::string B22(22, ' ');

// Joins the expected lines with the same joiner the statements use, so each test compares the
// whole text, separators included, and not line by line.
std::string text(const std::vector<std::string>& lines)
{
    return AcademicStatements::joined(lines);
}

// One statement check: built is computed once, when the cases are instantiated, and expected holds
// its lines before joining.
struct StatementCase {
    // Becomes the test's name suffix through the naming lambda, so it must be unique and made only
    // of letters, digits and underscores.
    const char* name;
    std::string built;
    std::vector<std::string> expected;
};

class StatementText : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementText, IsExactlyTheModulesText)
{
    // Whole-text equality, so any change in spacing, case or line order fails the case.
    EXPECT_EQ(GetParam().built, text(GetParam().expected));
}

// Each case calls the statement builder with fixed inputs; the individual-plan and list-lesson
// cases insert the contract id 2001 as it is, and the last two check that a single quote in a
// value is doubled inside its literal, as 'ИТ-14'1' becomes 'ИТ-14''1'. The trailing space after
// "Use dbIplanningF" and the extra spaces in some lines are part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Academic, StatementText,
    ::testing::Values(
        StatementCase{"ContractList", AcademicStatements::contractList(),
                      {"Use dbProgressRegister SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, "
                       "Student.SecName, StudyContract.ContractNumber",
                       "FROM         Student INNER JOIN", B22 + "StudyContract ON Student.StudentID = StudyContract.StudentID",
                       "ORDER BY Student.Surname, Student.Name, Student.SecName"}},
        StatementCase{"GroupList", AcademicStatements::groupList(),
                      {"Use ContingentF", "SELECT     StudyGroup", "FROM         StudyContract",
                       "WHERE     (ContractStatusID = 2) OR", B22 + "(ContractStatusID = 5) OR", B22 + "(ContractStatusID = 6)",
                       "GROUP BY StudyGroup", "ORDER BY StudyGroup"}},
        StatementCase{"IndividualPlan", AcademicStatements::individualPlan("2001"),
                      {"Use dbIplanningF ",
                       "SELECT     dbDictionary.dbo.edu_CurDiscip.Name, dbDictionary.dbo.edu_CurDiscip.CurDiscipID",
                       "FROM         SelectedCurrDiscip INNER JOIN",
                       B22 + "dbCurriculum.dbo.Content ON SelectedCurrDiscip.ContentID = dbCurriculum.dbo.Content.ContentID INNER JOIN",
                       B22 + "dbDictionary.dbo.edu_CurDiscip ON dbCurriculum.dbo.Content.CurDiscipID = dbDictionary.dbo.edu_CurDiscip.CurDiscipID",
                       "WHERE     SelectedCurrDiscip.StudyContractID = 2001"}},
        StatementCase{"LessonKinds", AcademicStatements::lessonKinds(),
                      {"Use dbDictionary", "SELECT FNAME,edu_LessonSubkind.LessonSubkindID",
                       "FROM edu_LessonSubkind, edu_MarkSource , edu_LessonMarkSourceMap WHERE",
                       "edu_MarkSource.MarkSourceID = edu_LessonMarkSourceMap.MarkSourceID",
                       "AND edu_LessonSubkind.LessonSubkindID = edu_LessonMarkSourceMap.LessonSubkindID",
                       "And IsSelfEducation = 0", "And IsEnable = 1", "AND edu_MarkSource.MarkSourceID = 4", "order by sort"}},
        StatementCase{"AllLessonKinds", AcademicStatements::allLessonKinds(),
                      {"Use dbDictionary", "SELECT FNAME,edu_LessonSubkind.LessonSubkindID",
                       "FROM edu_LessonSubkind, edu_MarkSource , edu_LessonMarkSourceMap WHERE",
                       "edu_MarkSource.MarkSourceID = edu_LessonMarkSourceMap.MarkSourceID",
                       "AND edu_LessonSubkind.LessonSubkindID = edu_LessonMarkSourceMap.LessonSubkindID",
                       "And IsSelfEducation = 0", "And IsEnable = 1", " Group by FNAME,edu_LessonSubkind.LessonSubkindID",
                       "order by FNAME"}},
        StatementCase{"ReCredits", ListLessonStatements::reCredits("2001"),
                      {"Use dbProgress SELECT  Reckon.LessonID, Reckon.MarkKindID,  Protocol.DocNumber, Protocol.CreateDate",
                       "FROM         Reckon INNER JOIN", B22 + "Protocol ON Reckon.ProtocolID = Protocol.ProtocolID",
                       "   WHERE     (Reckon.MarkKindID > 2) AND (Reckon.MarkKindID <> 7) AND (Reckon.MarkKindID <> 8)",
                       "AND (Reckon.StudyContractID = 2001)", "order by Protocol.CreateDate"}},
        StatementCase{"ModuleMarks", ListLessonStatements::moduleMarks("dbProgress2", "2001"),
                      {"Use dbProgress2 SELECT     ModMark.LessonID, ModMark.MarkKindID, Protocol.DocNumber, Protocol.CreateDate",
                       "FROM         ModMark INNER JOIN", B22 + "Protocol ON ModMark.ProtocolID = Protocol.ProtocolID",
                       "WHERE     (ModMark.MarkKindID > 2) AND (ModMark.MarkKindID <> 7) AND (ModMark.MarkKindID <> 8)",
                       "AND (StudyContractID = 2001)", "order by Protocol.CreateDate"}},
        StatementCase{"ControlMarks", ListLessonStatements::controlMarks("dbProgress", "2001"),
                      {"Use dbProgress SELECT     CurrMark.LessonID, CurrMark.MarkKindID, Protocol.DocNumber, Protocol.CreateDate",
                       "FROM         CurrMark INNER JOIN", B22 + "Protocol ON CurrMark.ProtocolID = Protocol.ProtocolID",
                       "WHERE     (CurrMark.MarkKindID > 2) AND (CurrMark.MarkKindID <> 7) AND (CurrMark.MarkKindID <> 8) AND "
                       "(ProtocolStatusID=2)",
                       "AND (StudyContractID = 2001)", "order by Protocol.CreateDate"}},
        StatementCase{"TestingResults", ListLessonStatements::testingResults("2001"),
                      {"Use dbRORUDResult SELECT  LessonID,MarkKindID",
                       "FROM StudySession WHERE     (MarkKindID > 2) AND (MarkKindID <> 7) AND (MarkKindID <> 8)",
                       "AND (StudyContractID = 2001)"}},
        StatementCase{"GroupStudentsWithAQuoteInTheName", ListLessonStatements::groupStudents("ИТ-14'1"),
                      {"Use dbProgressRegister",
                       "SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, Student.SecName, "
                       "StudyContract.ContractNumber",
                       "FROM         Student INNER JOIN", B22 + "StudyContract ON Student.StudentID = StudyContract.StudentID",
                       "WHERE     StudyContract.StudyGroup = 'ИТ-14''1'", "ORDER BY Student.Surname, Student.Name, Student.SecName"}},
        StatementCase{"BaseListInsertWithAQuote", ListLessonStatements::baseListSave({"db'x"}).at(1),
                      {"Insert Into BaseProgress", "(BaseName)", "VALUES     ('db''x')"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The extract with every optional line: quick launch, the individual plan, two checked
// lesson kinds of three, and one season.
std::vector<std::string> fullExtract()
{
    // The extract with every optional line in it. For fullFilter these are the PersonalLesson
    // column and its LEFT JOIN on the contract, the ProgressLesson IS NOT NULL condition, an OR
    // group holding only the checked kinds 37 and 38 in list order, and the season condition. The
    // other test removes exactly these lines by their prefixes, so a change here must keep those
    // prefixes unique.
    return {
        "Use dbExtraction ",
        "SELECT     dbCurriculum.dbo.VersionBySeason.Code, ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Code AS Код,",
        B22 + "dbDictionary.dbo.edu_ModDiscip.Name AS Дисциплина, dbDictionary.dbo.edu_ModuleName.Name AS НомМод, Lesson.LessonNumber,",
        B22 + "dbDictionary.dbo.edu_LessonSubkind.Name AS ТипМодуля, dbCatalog.dbo.TrainingProduct.TPCode, dbCatalog.dbo.TrainingProduct.TPID,",
        B22 + "dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID, dbDictionary.dbo.edu_ModDiscip.ModDiscipID, Lesson.LessonID",
        " ,dbProgressRegister.dbo.PersonalLesson.PersonalLessonID",
        "FROM          ContingentF.dbo.StudyContract WITH (nolock) INNER JOIN",
        B22 + "ContingentF.dbo.Student WITH (nolock) ON ContingentF.dbo.StudyContract.StudentID = ContingentF.dbo.Student.StudentID INNER JOIN",
        B22 + "dbCurriculum.dbo.Curriculum WITH (nolock) ON ContingentF.dbo.StudyContract.CurriculumID = dbCurriculum.dbo.Curriculum.CurriculumID INNER JOIN",
        B22 + "dbCurriculum.dbo.Version WITH (nolock) ON dbCurriculum.dbo.Curriculum.CurriculumID = dbCurriculum.dbo.Version.CurriculumID AND",
        B22 + "dbCurriculum.dbo.Curriculum.CurriculumID = dbCurriculum.dbo.Version.CurriculumID INNER JOIN",
        B22 + "dbCurriculum.dbo.VersionBySeason WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = dbCurriculum.dbo.VersionBySeason.VersionID AND",
        B22 + "dbCurriculum.dbo.Version.VersionID = dbCurriculum.dbo.VersionBySeason.VersionID AND",
        B22 + "ContingentF.dbo.StudyContract.SeasonID = dbCurriculum.dbo.VersionBySeason.SeasonID INNER JOIN",
        B22 + "Extraction WITH (nolock) ON dbCurriculum.dbo.Version.VersionID = Extraction.VersionID INNER JOIN",
        B22 + "dbCurriculum.dbo.SeasonSemesterMap WITH (nolock) ON",
        B22 + "ContingentF.dbo.StudyContract.SeasonID = dbCurriculum.dbo.SeasonSemesterMap.SetSeasonID AND",
        B22 + "Extraction.SeasonID = dbCurriculum.dbo.SeasonSemesterMap.CurSeasonID AND",
        B22 + "Extraction.SemesterID = dbCurriculum.dbo.SeasonSemesterMap.SemesterID INNER JOIN",
        std::string(26, ' ') + "(SELECT     SeasonID, CONVERT(varchar(4), YearIn) + '-'+ CONVERT(varchar(2), MonthIn) AS Season",
        std::string(28, ' ') + "FROM          dbDictionary.dbo.edu_Season WITH (nolock)) ExtrSeason ON Extraction.SeasonID = ExtrSeason.SeasonID INNER JOIN",
        B22 + "DistribModule WITH (nolock) ON Extraction.ExtractionID = DistribModule.ExtractionID INNER JOIN",
        B22 + "Lesson WITH (nolock) ON DistribModule.DistribModuleID = Lesson.DistribModuleID INNER JOIN",
        B22 + "dbDictionary.dbo.edu_Module WITH (nolock) ON DistribModule.ModuleID = dbDictionary.dbo.edu_Module.ModuleID INNER JOIN",
        B22 + "dbDictionary.dbo.edu_ModDiscipVersion WITH (nolock) ON",
        B22 + "dbDictionary.dbo.edu_Module.ModDiscipVersionID = dbDictionary.dbo.edu_ModDiscipVersion.ModDiscipVersionID INNER JOIN",
        B22 + "dbDictionary.dbo.edu_ModDiscip WITH (nolock) ON",
        B22 + "dbDictionary.dbo.edu_ModDiscipVersion.ModDiscipID = dbDictionary.dbo.edu_ModDiscip.ModDiscipID INNER JOIN",
        B22 + "dbDictionary.dbo.edu_ModuleName WITH (nolock) ON",
        B22 + "dbDictionary.dbo.edu_Module.ModuleNameID = dbDictionary.dbo.edu_ModuleName.ModuleNameID INNER JOIN",
        B22 + "dbDictionary.dbo.edu_LessonSubkind WITH (nolock) ON",
        B22 + "Lesson.LessonSubkindID = dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID LEFT OUTER JOIN",
        B22 + "TPLesson WITH (nolock) ON Lesson.LessonID = TPLesson.LessonID LEFT OUTER JOIN",
        B22 + "dbCatalog.dbo.UseProduct WITH (nolock) ON TPLesson.UseProductID = dbCatalog.dbo.UseProduct.UseProductID LEFT OUTER JOIN",
        B22 + "dbCatalog.dbo.TrainingProduct WITH (nolock) ON dbCatalog.dbo.UseProduct.TPID = dbCatalog.dbo.TrainingProduct.TPID LEFT OUTER JOIN",
        B22 + "dbCatalog.dbo.TPCheck ON dbCatalog.dbo.TrainingProduct.TPID = dbCatalog.dbo.TPCheck.TPID LEFT OUTER JOIN",
        B22 + "dbProgress.dbo.ProgressLesson WITH (nolock) ON",
        B22 + "ContingentF.dbo.StudyContract.StudyContractID = dbProgress.dbo.ProgressLesson.StudyContractID AND",
        B22 + "Lesson.LessonID = dbProgress.dbo.ProgressLesson.LessonID AND",
        B22 + "dbDictionary.dbo.edu_Module.ModuleID = dbProgress.dbo.ProgressLesson.ModuleID AND",
        B22 + "Lesson.LessonSubkindID = dbProgress.dbo.ProgressLesson.LessonSubkindID AND",
        B22 + "Lesson.LessonNumber = dbProgress.dbo.ProgressLesson.LessonNumber",
        std::string(18, ' ') + "LEFT JOIN dbProgressRegister.dbo.PersonalLesson ON (dbProgressRegister.dbo.PersonalLesson.StudyContractID = 2001) AND (dbProgressRegister.dbo.PersonalLesson.LessonID = Lesson.LessonID)",
        "WHERE     (ContingentF.dbo.StudyContract.StudyContractID = 2001)",
        "AND (dbProgress.dbo.ProgressLesson.ProgressLessonID IS NOT NULL)",
        B22 + "AND ( (dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID = 37)",
        B22 + "OR (dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID = 38)",
        B22 + ")",
        B22 + "AND (ExtrSeason.Season = '2014-9')",
        "ORDER BY ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Name, dbDictionary.dbo.edu_ModuleName.Name, Lesson.LessonNumber",
    };
}

// Two flags, then three kinds, each a name, an id and a checked mark, then the season. The
// unchecked kind 61 must not reach the OR group.
ExtractFilter fullFilter()
{
    return {true, false, {{"Модульное тестирование", "37", true}, {"Тест-тренинг", "61", false}, {"Экзамен", "38", true}}, "2014-9"};
}

TEST(ExtractStatement, HoldsEveryOptionalLineWhenAsked)
{
    // With every option on, the built statement must equal the full expected text.
    EXPECT_EQ(ListLessonStatements::extract("2001", fullFilter()), text(fullExtract()));
}

TEST(ExtractStatement, LeavesOutTheOptionalLinesWhenNotAsked)
{
    std::vector<std::string> expected = fullExtract();
    // Removes the first line that starts with the given prefix; rfind at position 0 is a prefix
    // test.
    auto drop = [&](const std::string& start) {
        for (auto line = expected.begin(); line != expected.end(); ++line)
            if (line->rfind(start, 0) == 0) {
                // erase invalidates the iterator, so the loop stops right after it.
                expected.erase(line);
                return;
            }
        // A prefix with no matching line fails the test, so the expected text cannot quietly keep
        // a line the builder dropped.
        FAIL() << start;
    };
    // The two PersonalLesson lines; with the flags reversed neither the column nor the join is
    // written.
    drop(" ,dbProgressRegister");
    drop(std::string(18, ' ') + "LEFT JOIN");
    // The ProgressLesson IS NOT NULL condition also depends on the flags.
    drop("AND (dbProgress.dbo.ProgressLesson");
    // The whole OR group goes, its closing parenthesis included, because no kind in the filter
    // below is checked.
    drop(B22 + "AND ( (dbDictionary");
    drop(B22 + "OR (dbDictionary");
    // Only the closing-parenthesis line starts with the indent followed by ')', so this prefix
    // cannot match another line.
    drop(B22 + ")");
    drop(B22 + "AND (ExtrSeason");
    // The flags are reversed, the only kind, 38, is unchecked, and the season is empty, so no
    // optional line is expected.
    ExtractFilter none{false, true, {{"Экзамен", "38", false}}, ""};
    EXPECT_EQ(ListLessonStatements::extract("2001", none), text(expected));
}

TEST(AcademicStatementValues, RefuseWhatCannotEnterAStatement)
{
    // Values that go into a statement without quotes are refused, not escaped. A contract id with
    // extra words, a database name carrying a second statement, and an empty id all throw
    // SqlInputError.
    EXPECT_THROW(AcademicStatements::individualPlan("2001 or 1=1"), SqlInputError);
    EXPECT_THROW(ListLessonStatements::moduleMarks("dbProgress; drop table Reckon", "2001"), SqlInputError);
    EXPECT_THROW(ListLessonStatements::reCredits(""), SqlInputError);
    ExtractFilter filter = fullFilter();
    // A kind id holding a parenthesis is refused in the same way.
    filter.kinds[0].id = "37)";
    EXPECT_THROW(ListLessonStatements::extract("2001", filter), SqlInputError);
    filter = fullFilter();
    // The season goes in as a quoted literal, so it is escaped instead of refused: each single
    // quote is doubled, so "2014-9') or ('1'='1" becomes "2014-9'') or (''1''=''1" and stays
    // inside one literal.
    filter.season = "2014-9') or ('1'='1";
    EXPECT_THAT(ListLessonStatements::extract("2001", filter),
                ::testing::HasSubstr("AND (ExtrSeason.Season = '2014-9'') or (''1''=''1')"));
}

}  // namespace
}  // namespace zt::test
