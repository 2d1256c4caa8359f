/*
 * Keeps one text per profile entry in an array whose positions follow the static entry table, so
 * the table's order fixes where each key's value lives. The constructor fills every database entry
 * with the placeholder text, while the last entry, PathTempRORUD, keeps an empty string. value and
 * setValue find the slot through indexOf and throw std::out_of_range for an unknown key; at and
 * setAt rely on the array's own bounds check.
 */
#include "config/core/ConnectionProfile.h"

#include <stdexcept>

namespace zt {

const std::array<ProfileEntry, ConnectionProfile::EntryCount>& ConnectionProfile::entries()
{
    static const std::array<ProfileEntry, EntryCount> table{{
        {"ContingentF", "use ContingentF Select * from dbInfo"},
        {"dbContingentDictionary", "use dbContingentDictionary Select * from lst_FamilyStatus"},
        {"dbStudentCase", "use DBStudentCase Select * from Status"},
        {"dbIplanningF", "use DBIplanningF Select * from dbInfo"},
        {"dbAnketaResult", "use dbAnketaResult Select * from dbInfo"},
        {"dbAnketaStorage", "use DBAnketaStorage Select * from dbInfo"},
        {"dbCatalog", "use DBCatalog Select * from dbInfo"},
        {"dbFilialF", "use DBFilialF SELECT * FROM Licence WHERE (FilialID = 1)"},
        {"dbReports", "use DBReports Select * from dbInfo"},
        {"dbExtraction", "use DBExtraction Select * from dbInfo"},
        {"dbDictionary", "use DBDictionary Select * from dbInfo"},
        {"dbCurriculum", "use DBCurriculum Select * from dbInfo"},
        {"dbProgress", "use DBProgress Select * from dbInfo"},
        {"dbProgressRegister", "use DBProgressRegister Select * from dbInfo"},
        {"dbRORUDResult", "use dbRORUDResult Select * from dbInfo"},
        {"Libary", "Select * from Версия"},
        {"dbTPDistributionF", "use dbTPDistributionF Select * from dbInfo"},
        {"dbTransport", "use dbTransport Select * from dbInfo"},
        {"dbMetaData", "use dbMetaData Select * from dbInfo"},
        {"PathTempRORUD", ""},
    }};
    return table;
}

// Linear scan of the 20 keys with an exact, case-sensitive comparison. For example, "libary"
// answers -1 and makes value throw.
int ConnectionProfile::indexOf(std::string_view key)
{
    const auto& table = entries();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (key == table[i].key)
            return static_cast<int>(i);
    return -1;
}

ConnectionProfile::ConnectionProfile()
{
    setAllDatabases(std::string(InitialText));
}

const std::string& ConnectionProfile::value(std::string_view key) const
{
    int index = indexOf(key);
    if (index < 0)
        throw std::out_of_range("No profile entry " + std::string(key));
    return values_[static_cast<std::size_t>(index)];
}

void ConnectionProfile::setValue(std::string_view key, std::string value)
{
    int index = indexOf(key);
    if (index < 0)
        throw std::out_of_range("No profile entry " + std::string(key));
    values_[static_cast<std::size_t>(index)] = std::move(value);
}

void ConnectionProfile::setAllDatabases(const std::string& connectionText)
{
    // The bound i + 1 < EntryCount stops before index 19 (PathTempRORUD). The wizard's connection
    // text therefore reaches the 19 databases but never the TEMP folder entry.
    for (std::size_t i = 0; i + 1 < EntryCount; ++i)
        values_[i] = connectionText;
}

}  // namespace zt
