#include "shell/core/MainExit.h"

#include "platform/Launcher.h"
#include "shell/core/StartupSequence.h"

namespace zt {

bool MainExit::handOverToUpdater(const std::filesystem::path& programFolder, Launcher& launcher)
{
    if (!std::filesystem::exists(programFolder / StartupSequence::UpdateMarker))
        return false;
    return launcher.startProgram((programFolder / StartupSequence::Updater).string(), {},
                                 programFolder.string());
}

}  // namespace zt
