#pragma once
// Puts the local base of a downloaded LocalBase.zip in place of LocalBase.mdb. The new
// file is extracted under a temporary name and must be a SQLite database; the local
// database's connections are closed first, the file in use is kept as LocalBase.mdb.bak,
// and the new one is renamed into place, so the base is never half-written or lost.

#include <filesystem>
#include <string>

#include "config/core/AppContext.h"
#include "dbservice/core/Archiver.h"

namespace zt {

class LocalBaseReplace {
public:
    static constexpr const char* BaseName = "LocalBase.mdb";
    static constexpr const char* BackupName = "LocalBase.mdb.bak";

    LocalBaseReplace(AppContext& context, const Archiver& archiver);

    // Runs the archiver: never on the UI thread. The outcome says why not, when it fails.
    ArchiveOutcome install(const std::filesystem::path& archive, const ArchiveLimits& limits = {});

    // True when the file starts as every SQLite database does.
    static bool isSqliteDatabase(const std::filesystem::path& file);

private:
    ArchiveOutcome swapIn(const std::filesystem::path& extracted);

    AppContext& context_;
    const Archiver& archiver_;
};

}  // namespace zt
