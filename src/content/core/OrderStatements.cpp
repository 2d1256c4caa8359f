/*
 * Each function builds one statement for the central database as text. joinLines puts the
 * database-selecting line first and the statement after it. File names go in through fileIs as
 * quoted literals compared with "=", and branch numbers go in through SqlText::integer. The status
 * numbers are the ones ZipRecord lists: 1 ordered, 2 uploading, 3 downloading, 4 on the exchanger.
 */
#include "content/core/OrderStatements.h"

#include "common/SqlText.h"

namespace zt {
namespace {

constexpr const char* Use = "use ZarvelToolKit";

std::string fileIs(const std::string& file) { return "(ZIPFile = " + SqlText::literal(file) + ")"; }

}  // namespace

std::string OrderStatements::selectOrders()
{
    return SqlText::joinLines({Use, "Select ZIPFile, FilialID,\tZipStatusID from ZIP"});
}

std::string OrderStatements::deleteOwn(const std::string& file, const std::string& ownId)
{
    return SqlText::joinLines(
        {Use, "Delete From ZIP Where " + fileIs(file) + " and (FilialID =  " + SqlText::integer(ownId) + ")"});
}

std::string OrderStatements::insert(const std::string& file, const std::string& ownId, int status)
{
    return SqlText::joinLines({Use, "Insert Into ZIP (ZIPFile, FilialID, ZipStatusID)",
                               "VALUES     (" + SqlText::literal(file) + ", " + SqlText::integer(ownId) + ", " +
                                   std::to_string(status) + ")"});
}

std::string OrderStatements::markUploaded(const std::string& file, const std::string& ownId)
{
    // Only a status-2 row of this branch changes. uploadCompleted reads zero affected rows as "the
    // row is gone" and inserts a status-4 row instead.
    return SqlText::joinLines({Use, "Update ZIP Set ZipStatusID = 4 Where " + fileIs(file) + " and (FilialID =  " +
                                        SqlText::integer(ownId) + ") and (ZipStatusID = 2)"});
}

std::string OrderStatements::deleteTransfers(const std::string& file)
{
    // Status above 1 covers 2, 3 and 4, so every order row of the file survives.
    return SqlText::joinLines({Use, "Delete From ZIP Where(ZIPStatusID > 1)  AND " + fileIs(file)});
}

std::string OrderStatements::selectUploader(const std::string& file)
{
    // The caller takes only the first row, so with several status-4 rows only one uploader gets
    // the credit.
    return SqlText::joinLines({Use, "Select FilialID From ZIP Where " + fileIs(file) + " and (ZipStatusID =  4)"});
}

std::string OrderStatements::raiseRating(const std::string& filialId)
{
    // ISNULL turns a rating that was never set into 0 before the increment, so the first credit
    // gives 1.
    return SqlText::joinLines(
        {Use, "Update Filial Set ZipRating = ISNULL(ZipRating,0)+1 Where FilialID = " + SqlText::integer(filialId)});
}

std::string OrderStatements::insertMessage(const std::string& ownId, const std::string& uploader,
                                           const std::string& header, const std::string& text,
                                           const std::string& dateSend)
{
    // MessageType and MessageStatus are always written as 1. Only the senders, texts and date
    // vary.
    return SqlText::joinLines(
        {Use, "INSERT INTO Messages",
         "                      (FilialFrom, FilialTo, MessageType, MessageHeader, MessageText, MessageStatus, "
         "DateSend)",
         "VALUES     (" + SqlText::integer(ownId) + ", " + SqlText::integer(uploader) + ", 1, " +
             SqlText::literal(header) + ", " + SqlText::literal(text) + ",1," + SqlText::literal(dateSend) + ")"});
}

std::string OrderStatements::countWanted(const std::string& file)
{
    return SqlText::joinLines(
        {Use, "Select Count(*) From ZIP Where " + fileIs(file) + " and (ZipStatusID In (1, 3))"});
}

std::string OrderStatements::deleteUnwanted(const std::string& file)
{
    // The Not Exists test runs inside the same statement, so an order that arrives after
    // countWanted still keeps every row of the file.
    return SqlText::joinLines({Use, "Delete From ZIP Where " + fileIs(file) +
                                        " and Not Exists (Select * From ZIP Where " + fileIs(file) +
                                        " and (ZipStatusID In (1, 3)))"});
}

}  // namespace zt
