/*
 * Holds the fixed table of databases. Each row gives the caption name, the profile key, the
 * initial check state and whether log truncation applies. The row index is shared by
 * BackupProfile::databases and BackupRunResult::outcomes.
 */
#include "dbservice/core/BackupDatabases.h"

namespace zt {

const std::array<BackupDatabase, BackupDatabases::Count>& BackupDatabases::all()
{
    // "dbTrasnsport" is the key profiles have always been written with.
    static const std::array<BackupDatabase, Count> list{{
        {"ContingentF", "ContingentF", true, true},
        {"dbAnketaResult", "dbAnketaResult", false, true},
        {"dbContingentDictionary", "dbContingentDictionary", false, true},
        {"dbStudentCase", "dbStudentCase", false, true},
        {"dbIplanningF", "dbIplanningF", false, true},
        {"dbAnketaStorage", "dbAnketaStorage", false, true},
        {"dbProgress", "dbProgress", false, true},
        {"dbProgressRegister", "dbProgressRegister", false, true},
        {"dbRORUDResult", "dbRORUDResult", false, true},
        {"dbArenda", "dbArenda", false, true},
        {"dbProgressDoc", "dbProgressDoc", false, true},
        {"dbTPDistributionF", "dbTPDistributionF", false, true},
        {"dbTransport", "dbTrasnsport", false, true},
        {"dbPrice", "dbPrice", false, true},
        {"dbPayment", "dbPayment", false, false},
    }};
    // The table is a function-local static, built once on the first call. Only ContingentF starts
    // checked, and only dbPayment is left out of log truncation.
    return list;
}

}  // namespace zt
