/*
 * Loads the student frame's contracts from the dbProgressRegister branch and the filtered sessions
 * from dbRORUDResult, turning session rows into grid texts through ShownTable. Failures of either
 * statement propagate to the caller.
 */
#include "academic/core/TestingSessions.h"

#include "academic/core/AcademicStatements.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"

namespace zt {

const std::vector<int>& TestingSessions::columnWidths()
{
    // Built once on the first call and shared by every later caller.
    static const std::vector<int> widths{64, 100, 320};
    return widths;
}

TestingSessions::TestingSessions(AppContext& context) : context_(context) {}

std::vector<StudentContract> TestingSessions::loadContracts()
{
    return StudentContract::fromResult(context_.sql.open(
        ConnectionStrings::branch(context_.profile, "dbProgressRegister"), AcademicStatements::contractList()));
}

ShownTable TestingSessions::sessions(const SessionFilter& filter)
{
    const std::string statement = MarkStatements::sessions(filter);
    return shown(context_.sql.open(ConnectionStrings::branch(context_.profile, "dbRORUDResult"), statement));
}

// Columns are picked by position, not by name: with SessionIdColumn at 7, cells 7 and 8 are braced
// and cells 5 and 6 are shown as dates.
ShownTable TestingSessions::shown(const SqlResult& result)
{
    // Начато and Закончено are dates; StudySessionID and ProtocolID identifiers.
    return ShownTable::fromResult(result, {5, 6}, {SessionIdColumn, SessionIdColumn + 1});
}

}  // namespace zt
