#include "app/AppServices.h"

#include <QtGlobal>

#include "app/ShippedAssets.h"
#include "shell/core/ProgramVersion.h"

namespace zt {

AppServices::AppServices(const std::filesystem::path& programFolder)
    : localSql_(programFolder),
      context_{programFolder, settings_, profile_, session_, sql_,   localSql_,
               dialogs_,      mainLog_,  clock_,   launcher_, sound_, eventLog_},
      eventLog_(context_, localBasePane_)
{
    session_.programVersion = ProgramVersion;
    context_.http = &http_;
    installShippedAssets(programFolder);
}

// Before any window exists, so the first skinned window finds the Default skin. A folder
// that cannot take them (read-only) shows the skin's own failure lines later.
void AppServices::installShippedAssets(const std::filesystem::path& programFolder)
{
    for (const auto& failure : ShippedAssets::installMissing(programFolder).failures)
        qWarning("Cannot install a shipped file: %s", failure.c_str());
}

}  // namespace zt
