/*
 * Builds the T-SQL texts that clear a database's log: the product-version query, the
 * recovery-model query and the two statement sets. It also reads the answers, taking the major
 * version from the version text and mapping a recovery model to a way of clearing. A database name
 * enters a statement only as SqlText::databaseName returns it.
 */
#include "dbservice/core/LogTruncation.h"

#include <cctype>

#include "common/SqlText.h"

namespace zt {

std::string LogTruncation::versionStatement()
{
    return "SELECT CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128)) AS ProductVersion";
}

std::string LogTruncation::recoveryModelStatement(const std::string& database)
{
    return "SELECT recovery_model_desc FROM sys.databases WHERE name = N'" + SqlText::databaseName(database) + "'";
}

std::string LogTruncation::truncateStatement(const std::string& database)
{
    const std::string name = SqlText::databaseName(database);
    return SqlText::joinLines({"Use " + name, "BACKUP LOG " + name + " WITH TRUNCATE_ONLY", "DBCC SHRINKFILE ( 2 )"});
}

std::string LogTruncation::checkpointShrinkStatement(const std::string& database)
{
    return SqlText::joinLines({"Use " + SqlText::databaseName(database), "CHECKPOINT", "DBCC SHRINKFILE ( 2 )"});
}

std::optional<int> LogTruncation::majorVersion(const std::string& productVersion)
{
    // Skips leading blanks and takes at most four digits, then needs the text's end or a '.'.
    // "10.50.1600.1" gives 10. "12345.0" gives nothing, because a fifth digit stands where the '.'
    // must be. An empty text also gives nothing.
    std::size_t i = 0;
    while (i < productVersion.size() && productVersion[i] == ' ')
        ++i;
    int major = 0;
    std::size_t digits = 0;
    for (; i < productVersion.size() && std::isdigit(static_cast<unsigned char>(productVersion[i])) && digits < 4;
         ++i, ++digits)
        major = major * 10 + (productVersion[i] - '0');
    if (digits == 0 || (i < productVersion.size() && productVersion[i] != '.'))
        return std::nullopt;
    return major;
}

LogTruncationWay LogTruncation::wayFor(const std::string& recoveryModel)
{
    // The match is exact and case-sensitive on the text sys.databases returns. Any other text, an
    // empty one included, is Unknown.
    if (recoveryModel == "SIMPLE")
        return LogTruncationWay::CheckpointShrink;
    if (recoveryModel == "FULL" || recoveryModel == "BULK_LOGGED")
        return LogTruncationWay::NeedsLogBackup;
    return LogTruncationWay::Unknown;
}

}  // namespace zt
