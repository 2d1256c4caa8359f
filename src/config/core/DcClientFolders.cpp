/*
 * Locates the client's install and user folders and its upload log. An empty folder setting falls
 * back to ".dc++/" under HOME; a set one passes through CheckPath. uploadLog tries the user
 * folder's Logs/Uploads.log first, then the install folder's logs/Uploads.log, and returns the
 * first that is a regular file.
 */
#include "config/core/DcClientFolders.h"

#include <system_error>

#include "common/PathText.h"
#include "config/core/Session.h"
#include "config/core/Settings.h"

namespace zt {
namespace {

std::string orDefault(const std::string& setting, const Session& session)
{
    return setting.empty() ? DcClientFolders::defaultFolder(session) : CheckPath(setting);
}

bool isFile(const std::filesystem::path& path)
{
    // The error_code overload makes a missing or unreadable path count as "not a file" instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string DcClientFolders::defaultFolder(const Session& session)
{
    return CheckPath(session.environment("HOME")) + ".dc++/";
}

std::string DcClientFolders::installFolder(const Settings& settings, const Session& session)
{
    return orDefault(settings.dcInstallFolder, session);
}

std::string DcClientFolders::userFolder(const Settings& settings, const Session& session)
{
    return orDefault(settings.dcUserFolder, session);
}

std::filesystem::path DcClientFolders::userUploadLog(const Settings& settings, const Session& session)
{
    return userFolder(settings, session) + "Logs/Uploads.log";
}

std::filesystem::path DcClientFolders::installUploadLog(const Settings& settings, const Session& session)
{
    return installFolder(settings, session) + "logs/Uploads.log";
}

std::filesystem::path DcClientFolders::uploadLog(const Settings& settings, const Session& session)
{
    for (const auto& candidate : {userUploadLog(settings, session), installUploadLog(settings, session)})
        if (isFile(candidate))
            return candidate;
    // An empty path means neither candidate exists, so a caller must test for empty before opening
    // it.
    return {};
}

}  // namespace zt
