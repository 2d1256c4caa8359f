/*
 * Builds SQL text for the marks viewers and the mark tracing; nothing here connects or runs a
 * statement. Each method assembles a line vector and joins it with AcademicStatements::joined.
 * Caller values enter through SqlText as a database name, an integer or a LIKE body. marks writes
 * its statement against ModMark once and derives the final-marks form by text replacement.
 */
#include "academic/core/MarkStatements.h"

#include <vector>

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"

namespace zt {
namespace {

// Continuation lines begin with four tabs and two blanks.
const std::string Indent = "\t\t\t\t  ";

// Replaces every occurrence of what with by. The search resumes after the inserted text, so text
// that by brings in is not scanned again. With "ModMark" and "CurrMark", "ModMark.TPID" becomes
// "CurrMark.TPID".
std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

}  // namespace

std::string MarkStatements::marks(MarkTable table, const std::string& database, const std::string& contractId)
{
    const std::string statement = AcademicStatements::joined({
        "USE " + SqlText::databaseName(database),
        "SELECT     dbCatalog.dbo.TrainingProduct.TPCode AS [Код предмета], dbCatalog.dbo.TrainingProduct.TPName AS "
        "[Название предмета], lst_MarkKind.Name,",
        Indent + "dbDictionary.dbo.edu_LessonSubkind.Name AS [Тип дисциплины], Protocol.MarkDate AS Дата",
        "FROM         ModMark INNER JOIN",
        Indent + "dbCatalog.dbo.TrainingProduct ON ModMark.TPID = dbCatalog.dbo.TrainingProduct.TPID INNER JOIN",
        Indent + "lst_MarkKind ON ModMark.MarkKindID = lst_MarkKind.MarkKindID INNER JOIN",
        Indent + "dbExtraction.dbo.Lesson ON ModMark.LessonID = dbExtraction.dbo.Lesson.LessonID INNER JOIN",
        Indent + "dbDictionary.dbo.edu_LessonSubkind ON",
        Indent + "dbExtraction.dbo.Lesson.LessonSubkindID = dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID INNER JOIN",
        Indent + "Protocol ON ModMark.ProtocolID = Protocol.ProtocolID",
        "WHERE     (ModMark.StudyContractID =" + SqlText::integer(contractId) + ")",
        "ORDER BY dbCatalog.dbo.TrainingProduct.TPName",
    });
    // For MarkTable::Final, every ModMark in the FROM, ON and WHERE lines becomes CurrMark. No
    // other text of the statement contains ModMark, so nothing else changes.
    return table == MarkTable::Module ? statement : replaced(statement, "ModMark", "CurrMark");
}

std::string MarkStatements::sessions(const SessionFilter& filter)
{
    std::vector<std::string> lines{
        "USE dbRORUDResult",
        "SELECT     StudySessionStatus.StatusName AS Статус, dbCatalog.dbo.TrainingProduct.TPCode AS [Код предмета],",
        Indent + "dbCatalog.dbo.TrainingProduct.TPName AS [Название предмета], StudySession.ProcComplete AS Процентов,",
        Indent + "dbProgressRegister.dbo.lst_MarkKind.Name AS Оценка, StudySession.StartTime AS Начато, "
                 "StudySession.EndTime AS Закончено,",
        Indent + "StudySession.StudySessionID, StudySession.ProtocolID, StudySession.Hash",
        "FROM         StudySession INNER JOIN",
        Indent + "dbCatalog.dbo.TrainingProduct ON StudySession.TPID = dbCatalog.dbo.TrainingProduct.TPID INNER JOIN",
        Indent + "dbProgressRegister.dbo.lst_MarkKind ON StudySession.MarkKindID = "
                 "dbProgressRegister.dbo.lst_MarkKind.MarkKindID INNER JOIN",
        Indent + "StudySessionStatus ON StudySession.StudySessionStatusID = StudySessionStatus.StudySessionStatusID",
    };
    // The first condition is true for every row the status join keeps, so each later filter can
    // begin with AND whichever options are set.
    std::string where = "WHERE     (StudySession.StudySessionStatusID = StudySession.StudySessionStatusID)";
    // failedOnly puts its condition on the same line as the WHERE.
    if (filter.failedOnly)
        where += " AND ((StudySession.MarkKindID = 2) OR (StudySession.MarkKindID=7))";
    lines.push_back(where);
    // contractId is read only when allStudents is false, so it may be empty when all students are
    // shown.
    if (!filter.allStudents)
        lines.push_back("AND (StudySession.StudyContractID = " + SqlText::integer(filter.contractId) + ")");
    if (filter.hideProtocolled)
        lines.push_back("AND (StudySession.ProtocolID is Null)");
    lines.push_back(filter.byEndTime ? "ORDER BY StudySession.EndTime DESC" : "ORDER BY dbCatalog.dbo.TrainingProduct.TPCode");
    return AcademicStatements::joined(lines);
}

// The session id is compared with LIKE rather than =. It enters as a quoted LIKE body on its own
// line, which joined places right after "like".
std::string MarkStatements::traceSession(const std::string& sessionId)
{
    return AcademicStatements::joined({"Use dbRORUDResult ", "SELECT     ProtocolID, StudyContractID, TPID",
                                       "FROM         StudySession", "WHERE         StudySessionID like ",
                                       "'" + SqlText::likeBody(sessionId) + "'"});
}

// The protocol id is matched with LIKE, and the product and contract ids as integers. A register
// mark is found only for the same protocol, product and contract as the session.
std::string MarkStatements::traceRegisterMark(const std::string& protocolId, const std::string& productId,
                                              const std::string& contractId)
{
    return AcademicStatements::joined({"Use dbProgressRegister ", "SELECT ModMarkID", "FROM         ModMark",
                                       "WHERE         (ProtocolID like ",
                                       "'" + SqlText::likeBody(protocolId) + "'" + ") AND (TPID = " +
                                           SqlText::integer(productId) + ") AND (StudyContractID = " +
                                           SqlText::integer(contractId) + ")"});
}

// Looks up the register mark's id in dbProgress's ModMark, the last step of the tracing.
std::string MarkStatements::traceProgressMark(const std::string& markId)
{
    return AcademicStatements::joined({"Use dbProgress ", "SELECT ModMarkID", "FROM         ModMark",
                                       "WHERE         ModMarkID like ", "'" + SqlText::likeBody(markId) + "'"});
}

}  // namespace zt
