/*
 * Builds the SQL text of the testing-system windows as lines joined by AcademicStatements::joined,
 * each batch starting by selecting its database. Contract ids enter through SqlText::integer,
 * contract numbers through SqlText::literal and session ids through SqlText::inLiteral inside
 * quotes. Column orders are fixed, because RorudAccess and SessionMonitor read the results by
 * index.
 */
#include "academic/core/RorudStatements.h"

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"

namespace zt {
namespace {

// The indent only lines up continuation lines in the echoed SQL.
const std::string Indent(22, ' ');

std::string sessionWhere(const std::string& sessionId)
{
    // The id is escaped for use inside the quotes written around it.
    return "WHERE     (StudySessionID = '" + SqlText::inLiteral(sessionId) + "') ";
}

}  // namespace

std::string RorudStatements::accessList()
{
    // RorudAccess::refresh reads the number at index 3 and the contract id at index 4.
    return AcademicStatements::joined(
        {"use DBProgressRegister",
         "SELECT     Student.Surname, Student.Name, Student.SecName, StudyContract.ContractNumber, "
         "StudyContract.StudyContractID",
         "FROM         Student INNER JOIN", Indent + "StudyContract ON Student.StudentID = StudyContract.StudentID",
         "ORDER BY Student.Surname, Student.Name, Student.SecName"});
}

std::string RorudStatements::block(const std::string& contractId)
{
    // An empty number is the blocked state that refresh and unblock test for.
    return AcademicStatements::joined({"use DBProgressRegister", "UPDATE    StudyContract",
                                       "SET              ContractNumber = ''",
                                       "WHERE     (StudyContractID = " + SqlText::integer(contractId) + ")"});
}

std::string RorudStatements::keptNumber(const std::string& contractId)
{
    return AcademicStatements::joined({"use ContingentF", "SELECT ContractNumber", "FROM StudyContract",
                                       "WHERE     (StudyContractID = " + SqlText::integer(contractId) + ")"});
}

std::string RorudStatements::unblock(const std::string& contractId, const std::string& number)
{
    // The number is text, so it goes in as a literal, while the id goes in as an integer.
    return AcademicStatements::joined({"use DBProgressRegister", "UPDATE    StudyContract",
                                       "SET              ContractNumber = " + SqlText::literal(number),
                                       "WHERE     (StudyContractID = " + SqlText::integer(contractId) + ")"});
}

std::string RorudStatements::runningSessions()
{
    // Nine columns in this order; SessionMonitor reads the session id at index 7 and the contract
    // id at index 8. Only sessions with status id 2 are listed.
    return AcademicStatements::joined(
        {"USE dbRORUDResult",
         "SELECT     dbProgressRegister.dbo.Student.Surname, dbProgressRegister.dbo.Student.Name, "
         "dbProgressRegister.dbo.Student.SecName, ",
         Indent + "dbProgressRegister.dbo.StudyContract.ContractNumber, StudySession.StartTime, "
                  "dbCatalog.dbo.TrainingProduct.TPName,",
         Indent + "dbCatalog.dbo.TrainingProduct.TPCode, StudySession.StudySessionID, StudySession.StudyContractID",
         "FROM         dbCatalog.dbo.TrainingProduct INNER JOIN", Indent + "StudySession INNER JOIN",
         Indent + "dbProgressRegister.dbo.StudyContract ON StudySession.StudyContractID = "
                  "dbProgressRegister.dbo.StudyContract.StudyContractID INNER JOIN",
         Indent + "dbProgressRegister.dbo.Student ON dbProgressRegister.dbo.StudyContract.StudentID = "
                  "dbProgressRegister.dbo.Student.StudentID ON",
         Indent + "dbCatalog.dbo.TrainingProduct.TPID = StudySession.TPID",
         "WHERE     (StudySession.StudySessionStatusID = 2)", "ORDER BY StudySession.StartTime"});
}

std::string RorudStatements::deleteSessionState(const std::string& sessionId)
{
    // The state rows are deleted before the session itself, and SessionMonitor::cancel runs the
    // two statements in that order.
    return AcademicStatements::joined({"USE dbRORUDResult", "    DELETE FROM StudySessionState", sessionWhere(sessionId)});
}

std::string RorudStatements::deleteSession(const std::string& sessionId)
{
    return AcademicStatements::joined({"USE dbRORUDResult", "    DELETE FROM StudySession", sessionWhere(sessionId)});
}

}  // namespace zt
