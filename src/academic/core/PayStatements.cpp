/*
 * Builds SQL text for the payments windows as plain strings; nothing here runs a query. Values
 * from the user or the databases pass through SqlText::integer, likeBody or literal, and lines are
 * joined by SqlText::joinLines. The ContingentF statements open with a use line, while the
 * PayCodes statements carry none.
 */
#include "academic/core/PayStatements.h"

#include "common/SqlText.h"

namespace zt {
namespace {

// Continuation of the FROM line in students(), kept with its leading blanks.
const std::string StudentJoin = "                      StudyContract ON Student.StudentID = StudyContract.StudentID";

}  // namespace

std::string PayStatements::payKinds()
{
    return SqlText::joinLines({"use ContingentF Select PayText, PayNumber from pay_Code", "Order By CodeID"});
}

std::string PayStatements::paymentOrders(const PaymentOrderFilter& filter)
{
    // The PrintDate day range gives a where line and an and line from DayRangeCondition. The
    // contract id follows as a number, so every statement is limited to one contract.
    std::string text = SqlText::joinLines(
        {"use ContingentF Select FIO, PrintDate, PayDate,PaySum, PayOffCentre, PayNumber, Marker from StdPayTemp",
         DayRangeCondition::whereLine("PrintDate", filter.printed), DayRangeCondition::andLine("PrintDate", filter.printed),
         "\t and (StudyContractID =" + SqlText::integer(filter.contractId) + ")"});
    // Optional clauses are appended with CR LF to match joinLines. An empty payNumber adds no kind
    // filter.
    if (!filter.payNumber.empty())
        text += "\r\n\t and (PayNumber =" + SqlText::integer(filter.payNumber) + ")";
    // All adds no flgpay clause. No and Yes cast to 0 and 1, so Yes gives "and (flgpay  = 1)".
    if (filter.paid != PaidState::All)
        text += "\r\n\t and (flgpay  = " + std::to_string(static_cast<int>(filter.paid)) + ")";
    // Sorted by print date whatever clauses were added.
    return text + "\r\nOrder By PrintDate";
}

std::string PayStatements::students()
{
    return SqlText::joinLines({"Use ContingentF SELECT     StudyContract.StudentID, Student.Surname, Student.Name, "
                               "Student.SecName, StudyContract.ContractNumber",
                               "FROM         Student INNER JOIN", StudentJoin,
                               "ORDER BY Student.Surname, Student.Name, Student.SecName"});
}

std::string PayStatements::representativeId(const std::string& studentId)
{
    return SqlText::joinLines({"Use ContingentF", "Select StdRepresentativeID", "From StudyContract",
                               "Where StudentID = " + SqlText::integer(studentId)});
}

std::string PayStatements::representative(const std::string& representativeId)
{
    return SqlText::joinLines({"Use ContingentF", "Select StdRepName, StdRepAddress", "From StdRepresentative",
                               "Where StdRepresentativeID = " + SqlText::integer(representativeId)});
}

std::string PayStatements::studentAddress(const std::string& studentId)
{
    return SqlText::joinLines({"Use ContingentF",
                               "Select LivStreet, LivHouse, LivFlat,LivRegion, LivArea, LivCity, LivSettlement, LivPostIndex",
                               "From Student", "Where StudentID = " + SqlText::integer(studentId)});
}

std::string PayStatements::findPayCode(const std::string& student, const std::string& contract)
{
    // Both names go inside quoted like patterns through likeBody, so a match needs both student
    // and contract.
    return SqlText::joinLines({"Select PayCode From PayCodes", "Where (Student like '" + SqlText::likeBody(student) + "')",
                               "and (Contract like '" + SqlText::likeBody(contract) + "')"});
}

std::string PayStatements::addPayCode(const std::string& code, const std::string& student, const std::string& contract)
{
    return SqlText::joinLines({"INSERT INTO PayCodes", "                      (PayCode, Student, Contract)",
                               "VALUES     ( " + SqlText::literal(code) + " ," + SqlText::literal(student) + "," +
                                   SqlText::literal(contract) + ")"});
}

std::string PayStatements::removePayCode(const std::string& contract)
{
    // Matches on the contract alone, so every row with that contract is deleted, whatever student
    // it names.
    return SqlText::joinLines({"Delete From PayCodes", "Where Contract like '" + SqlText::likeBody(contract) + "'"});
}

}  // namespace zt
