/*
 * Loads a contract list and a contract's mark table over dbProgress branch connections through the
 * SQL client held in AppContext, and writes shown marks as an .htm page. marks takes its statement
 * from MarkStatements and shapes the result into a ShownTable; exportPage takes such a table. The
 * class holds only the context reference.
 */
#include "academic/core/MarkProgress.h"

#include "academic/core/AcademicStatements.h"
#include "academic/core/PageFileName.h"
#include "academic/core/MarksPage.h"
#include "common/AtomicFile.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"

namespace zt {

namespace {

// Zero-based index of the Дата column, the fifth of the five columns that MarkStatements::marks
// selects.
constexpr std::size_t DateColumn = 4;

}  // namespace

const std::vector<int>& MarkProgress::columnWidths()
{
    // One width per selected column, in select-list order.
    static const std::vector<int> widths{200, 200, 100, 100, 200};
    return widths;
}

MarkProgress::MarkProgress(AppContext& context) : context_(context) {}

std::vector<StudentContract> MarkProgress::loadContracts()
{
    return StudentContract::fromResult(context_.sql.open(ConnectionStrings::branch(context_.profile, "dbProgress"),
                                                         AcademicStatements::contractList()));
}

ShownTable MarkProgress::marks(MarkTable table, const std::string& database, const std::string& contractId)
{
    const std::string statement = MarkStatements::marks(table, database, contractId);
    return ShownTable::fromResult(
        context_.sql.open(ConnectionStrings::branch(context_.profile, "dbProgress"), statement), {DateColumn}, {});
}

std::string MarkProgress::fileName(MarkTable table, const std::string& student)
{
    return (table == MarkTable::Module ? ModuleFilePrefix : FinalFilePrefix) + student;
}

std::filesystem::path MarkProgress::exportPage(const std::string& fileName, const std::string& student,
                                               const ShownTable& table)
{
    const std::filesystem::path folder = context_.programFolder / Folder;
    const std::filesystem::path file = folder / PageFileName::withExtension(fileName, ".htm");
    // The folder is created first, so the first export also succeeds.
    std::filesystem::create_directories(folder);
    AtomicFile::write(file, MarksPage::bytes(student, table));
    return file;
}

}  // namespace zt
