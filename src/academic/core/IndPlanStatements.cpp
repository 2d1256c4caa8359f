/*
 * Builds the SQL text of the individual-plan windows as plain strings and executes nothing. Each
 * method hands its lines to AcademicStatements::joined. The group name enters through
 * SqlText::literal and every id through SqlText::integer. A leading Use line picks the database.
 * Callers send the text and read its results.
 */
#include "academic/core/IndPlanStatements.h"

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"

namespace zt {
namespace {

// Twenty-two spaces placed before the ON clause of the JOIN in groupStudents and
// curriculumStudents.
const std::string Indent(22, ' ');
// First line of existingPlan through transportEvent. removeDisciplines and removeModules start
// with their own USE line instead.
const char* const PlanDatabase = "Use dbIplanningF ";

}  // namespace

std::string IndPlanStatements::groupStudents(const std::string& group)
{
    // The group is text, so it is quoted by SqlText::literal. Rows are sorted by surname, name and
    // second name.
    return AcademicStatements::joined(
        {"Use ContingentF",
         "SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, Student.SecName, "
         "StudyContract.CurriculumID",
         "FROM         Student INNER JOIN", Indent + "StudyContract ON Student.StudentID = StudyContract.StudentID",
         "WHERE     StudyContract.StudyGroup = " + SqlText::literal(group),
         "ORDER BY Student.Surname, Student.Name, Student.SecName"});
}

std::string IndPlanStatements::curriculumStudents(const std::string& curriculumId)
{
    // Unlike groupStudents, the Use line and SELECT share one element, the fifth column is
    // ContractNumber rather than CurriculumID, and the filter is an integer curriculum id.
    return AcademicStatements::joined(
        {"Use ContingentF SELECT     StudyContract.StudyContractID, Student.Surname, Student.Name, Student.SecName, "
         "StudyContract.ContractNumber",
         "FROM         Student INNER JOIN", Indent + "StudyContract ON Student.StudentID = StudyContract.StudentID",
         "WHERE StudyContract.CurriculumID = " + SqlText::integer(curriculumId),
         "ORDER BY Student.Surname, Student.Name, Student.SecName"});
}

std::string IndPlanStatements::existingPlan(const std::string& contractId)
{
    // One ContentID row per selected discipline of the contract; no rows means the contract has no
    // disciplines in SelectedCurrDiscip.
    return AcademicStatements::joined({PlanDatabase, "      SELECT     ContentID", "FROM         SelectedCurrDiscip",
                                       "WHERE     StudyContractID = " + SqlText::integer(contractId)});
}

std::string IndPlanStatements::deleteDisciplines(const std::string& contractId)
{
    // Touches only SelectedCurrDiscip; deleteModules below does the same for SelectedModDiscip, so
    // a full clear needs both.
    return AcademicStatements::joined({PlanDatabase, "DELETE", "FROM         SelectedCurrDiscip",
                                       "WHERE     StudyContractID = " + SqlText::integer(contractId)});
}

std::string IndPlanStatements::deleteModules(const std::string& contractId)
{
    return AcademicStatements::joined({PlanDatabase, "DELETE", "FROM         SelectedModDiscip",
                                       "WHERE     StudyContractID = " + SqlText::integer(contractId)});
}

std::string IndPlanStatements::extractionOf(const std::string& contractId, const std::string& curDiscipId)
{
    // Passes the contract id and a fixed second argument, written as "- 1", to fnGetCompleteIP,
    // and keeps the distinct IDs for one curriculum discipline.
    return AcademicStatements::joined(
        {PlanDatabase, "SELECT DISTINCT ID",
         "FROM         fnGetCompleteIP(" + SqlText::integer(contractId) + ", - 1) fnGetCompleteIP",
         "WHERE     CurDiscipID = " + SqlText::integer(curDiscipId)});
}

std::string IndPlanStatements::insertDiscipline(const std::string& contractId, const std::string& extractionId)
{
    // Calls the stored procedure by its database-qualified name with the two integer ids, contract
    // first, separated by " , ".
    return AcademicStatements::joined({PlanDatabase, "exec dbIPlanningF.dbo.sp_SelectedCurDiscipInsert " +
                                                         SqlText::integer(contractId) + " , " +
                                                         SqlText::integer(extractionId)});
}

std::string IndPlanStatements::transportEvent(const std::string& contractId)
{
    // Only the contract id varies; the second argument is always 1.
    return AcademicStatements::joined(
        {PlanDatabase, "EXEC sp_ManageStudentTransportEvents " + SqlText::integer(contractId) + " , 1"});
}

std::string IndPlanStatements::removeDisciplines(const std::string& contractId)
{
    // Same target rows as deleteDisciplines, written with its own USE line and a one-line DELETE
    // FROM; IndPlanRemoval sends this with removeModules in one transaction.
    return AcademicStatements::joined({"USE  dbIPlanningF", "DELETE FROM         SelectedCurrDiscip",
                                       "WHERE   StudyContractID = " + SqlText::integer(contractId)});
}

std::string IndPlanStatements::removeModules(const std::string& contractId)
{
    return AcademicStatements::joined({"USE  dbIPlanningF", "DELETE FROM         SelectedModDiscip",
                                       "WHERE   StudyContractID = " + SqlText::integer(contractId)});
}

}  // namespace zt
