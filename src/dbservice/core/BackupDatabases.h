#pragma once
// The fifteen branch databases the backup window offers, in the fixed order every run
// walks them, with their backup-profile keys.

#include <array>
#include <cstddef>

namespace zt {

struct BackupDatabase {
    const char* name;        // the check box caption and the name in statements
    const char* profileKey;  // its key in Backup_<server>.ini, without "="
    bool checkedAtStart;
    bool logTruncated;       // processed by "Очистить логи"
};

class BackupDatabases {
public:
    static constexpr std::size_t Count = 15;
    static const std::array<BackupDatabase, Count>& all();
};

}  // namespace zt
