#pragma once
// Puts the local base of a downloaded LocalBase.zip in place of LocalBase.mdb. The new
// file is extracted under a temporary name and must be a SQLite database; the local
// database's connections are closed first, the file in use is kept as LocalBase.mdb.bak,
// and the new one is renamed into place, so the base is never half-written or lost. A base
// in the archive that is a Jet (Access) file, as the network's reference base is, is first
// imported into a SQLite base of the current schema, which then takes its place.

#include <filesystem>
#include <optional>
#include <string>

#include "config/core/AppContext.h"
#include "dbservice/core/Archiver.h"
#include "dbservice/core/JetImport.h"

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

    // What was imported when the archive held a Jet base.
    const std::optional<JetImportSummary>& imported() const { return imported_; }

private:
    ArchiveOutcome swapIn(const std::filesystem::path& extracted);
    ArchiveOutcome importJet(const std::filesystem::path& jetFile, const std::filesystem::path& folder);

    AppContext& context_;
    const Archiver& archiver_;
    std::optional<JetImportSummary> imported_;
};

}  // namespace zt
