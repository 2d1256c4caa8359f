#include "app/AppServices.h"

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
}

}  // namespace zt
